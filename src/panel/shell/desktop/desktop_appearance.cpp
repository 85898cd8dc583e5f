/*
 * Settles on dark or light by asking a chain of sources, going on to the next only while none has
 * answered. choose_appearance holds the order and sees the sources as one text and three
 * callables; desktop_sources fills them with the real desktop. The environment variable is read
 * when the sources are built, the rest only when its turn comes. A source that fails or has no
 * wish gives nullopt, so it never stops the chain.
 */
#include "panel/shell/desktop/desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>

namespace quillet::panel {

namespace {

// Both queries block the caller, so with the next limit a silent desktop can hold up the start for
// about a second and a half.
constexpr int PORTAL_TIMEOUT_MS = 500;
constexpr int GSETTINGS_TIMEOUT_MS = 1000;
// Lightness runs from 0 to 255: a window colour of #202020 has 32 and means dark, #f0f0f0 has 240
// and means light.
constexpr int DARK_BELOW_LIGHTNESS = 128;

std::optional<Appearance> from_portal(std::optional<uint> scheme)
{
    // An empty optional equals no number, so a missing answer, 0 and unknown values all fall
    // through to nullopt.
    if (scheme == 1u)
        return Appearance::dark;
    if (scheme == 2u)
        return Appearance::light;
    return std::nullopt;
}

std::optional<Appearance> from_gnome(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    if (answer->contains(QLatin1StringView("prefer-dark")))
        return Appearance::dark;
    if (answer->contains(QLatin1StringView("prefer-light")))
        return Appearance::light;
    return std::nullopt;
}

std::optional<uint> read_portal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
        QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, PORTAL_TIMEOUT_MS);
    // A timeout or an absent portal comes back as an error message, not as a ReplyMessage.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return colour_scheme_from_reply(reply.arguments().constFirst());
}

std::optional<QString> read_gnome()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess gsettings;
    gsettings.start(program,
        { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
            QStringLiteral("color-scheme") });
    // Also false when the program could not be started. After the kill, the second wait lets the
    // process end before its QProcess is destroyed.
    if (!gsettings.waitForFinished(GSETTINGS_TIMEOUT_MS)) {
        gsettings.kill();
        gsettings.waitForFinished();
        return std::nullopt;
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

}  // namespace

Appearance choose_appearance(const AppearanceSources& sources)
{
    const QString chosen = sources.chosen.trimmed().toLower();
    if (chosen == QLatin1StringView("dark"))
        return Appearance::dark;
    if (chosen == QLatin1StringView("light"))
        return Appearance::light;
    if (sources.portal) {
        if (const auto wish = from_portal(sources.portal()))
            return *wish;
    }
    if (sources.gnome) {
        if (const auto wish = from_gnome(sources.gnome()))
            return *wish;
    }
    if (sources.window && sources.window().lightness() < DARK_BELOW_LIGHTNESS)
        return Appearance::dark;
    return Appearance::light;
}

std::optional<uint> colour_scheme_from_reply(const QVariant& reply)
{
    QVariant value = reply;
    // A uint 1 inside two variants takes two turns to unwrap; a bare number takes none.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // Checked before converting, because toUInt would also accept other types, such as a text of
    // digits.
    if (value.metaType() != QMetaType::fromType<uint>() && value.metaType() != QMetaType::fromType<int>())
        return std::nullopt;
    return value.toUInt();
}

AppearanceSources desktop_sources()
{
    return { qEnvironmentVariable("QUILLET_APPEARANCE"), read_portal, read_gnome,
        [] { return QGuiApplication::palette().color(QPalette::Window); } };
}

void use_desktop_appearance()
{
    use_appearance(choose_appearance(desktop_sources()));
}

}  // namespace quillet::panel
