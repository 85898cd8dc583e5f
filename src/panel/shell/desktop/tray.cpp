#include "panel/shell/desktop/tray.h"

#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "panel/look/palette.h"
#include "panel/shell/desktop/autostart.h"
#include "panel/shell/status/client_status.h"

namespace quillet::panel {

namespace {

// The program's icon from the icon theme (installed with the program), else the same picture
// drawn here: a blue tile with a white speech bubble.
QIcon tray_picture()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(PRIMARY));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(11, 18, 42, 25), 4, 4);
    bubble.moveTo(20, 42);
    bubble.lineTo(20, 50);
    bubble.lineTo(30, 42);
    painter.setBrush(Qt::white);
    painter.drawPath(bubble);
    painter.end();
    return QIcon::fromTheme(QStringLiteral("quillet"), QIcon(pixmap));
}

}  // namespace

QString tray_status_line(const ClientStatus& status)
{
    return status.current_client_name() + QStringLiteral(" · ") + status.status_text();
}

Tray::Tray(ClientStatus& status, Autostart& autostart, TrayActions actions, bool available)
    : status_(status)
    , autostart_(autostart)
    , actions_(std::move(actions))
    , menu_(std::make_unique<QMenu>())
{
    menu_->setObjectName(QStringLiteral("tray_menu"));
    status_entry_ = menu_->addAction(QString());
    status_entry_->setEnabled(false);  // tells, does nothing
    menu_->addSeparator();
    show_entry_ = menu_->addAction(QString(), this, &Tray::toggle_panel);
    autostart_entry_ = menu_->addAction(QStringLiteral("开机时启动"));
    autostart_entry_->setCheckable(true);
    connect(autostart_entry_, &QAction::triggered, this, [this](bool on) {
        autostart_.set_enabled(on);
        refresh();  // a refused change takes its mark back
    });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("退出"), this, [this] { actions_.quit(); });
    // The panel may have been hidden or shown by its own keys since the last look.
    connect(menu_.get(), &QMenu::aboutToShow, this, &Tray::refresh);
    connect(&status_, &ClientStatus::status_changed, this, &Tray::refresh);

    if (available) {
        icon_ = new QSystemTrayIcon(tray_picture(), this);
        icon_->setContextMenu(menu_.get());
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                toggle_panel();
        });
    }
    refresh();
    if (icon_ != nullptr)
        icon_->show();
}

Tray::~Tray() = default;

void Tray::refresh()
{
    const QString line = tray_status_line(status_);
    status_entry_->setText(line);
    show_entry_->setText(actions_.panel_visible() ? QStringLiteral("隐藏面板") : QStringLiteral("显示面板"));
    autostart_entry_->setChecked(autostart_.enabled());
    if (icon_ != nullptr)
        icon_->setToolTip(QStringLiteral("Quillet\n") + line);
}

void Tray::toggle_panel()
{
    actions_.panel_visible() ? actions_.hide_panel() : actions_.show_panel();
    refresh();
}

}  // namespace quillet::panel
