#include "platform/native/x11/x11_system_programs.h"

#include <QProcess>

namespace quillet::platform {

void xdg_open(const std::string& link)
{
    if (link.empty() || link.front() == '-')
        return;
    QProcess::startDetached(QStringLiteral("xdg-open"), { QString::fromStdString(link) });
}

}  // namespace quillet::platform
