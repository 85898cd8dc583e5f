#include "platform/native/atspi/accessibility_switch.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

namespace quillet::platform {

namespace {

constexpr int BUS_TIMEOUT_MS = 1000;

// Calls a method of the accessibility bus launcher's properties on the session bus.
template <typename Reply, typename... Arguments>
QDBusReply<Reply> call_launcher_properties(const QString& method, const Arguments&... arguments)
{
    QDBusInterface properties(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
    properties.setTimeout(BUS_TIMEOUT_MS);
    return properties.call(
        method, QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), arguments...);
}

}  // namespace

std::optional<bool> desktop_accessibility_enabled()
{
    const auto reply = call_launcher_properties<QDBusVariant>(QStringLiteral("Get"));
    if (!reply.isValid())
        return std::nullopt;
    return reply.value().variant().toBool();
}

bool enable_desktop_accessibility()
{
    return call_launcher_properties<void>(QStringLiteral("Set"), QVariant::fromValue(QDBusVariant(true)))
        .isValid();
}

}  // namespace quillet::platform
