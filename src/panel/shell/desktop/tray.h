// The tray icon (a StatusNotifierItem where the desktop has one): the target's name and status,
// showing or hiding the panel, "开机时启动" and quitting. Where the system has no tray there is
// no icon and nothing is said; the menu is still built.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quillet::panel {

class Autostart;
class ClientStatus;

struct TrayActions {
    std::function<bool()> panel_visible;
    std::function<void()> show_panel;
    std::function<void()> hide_panel;
    std::function<void()> quit;
};

// "{name} · {status}": the target's display name (or "当前 IM") and the status line's text.
QString tray_status_line(const ClientStatus& status);

class Tray : public QObject {
    Q_OBJECT
public:
    // `available`: whether the system shows tray icons; only then is there an icon.
    Tray(ClientStatus& status, Autostart& autostart, TrayActions actions, bool available);
    ~Tray() override;

    QMenu* menu() const { return menu_.get(); }
    // Null where the system has no tray.
    QSystemTrayIcon* icon() const { return icon_; }
    // Brings the status entry, the tooltip, the show/hide entry and the check mark up to date.
    void refresh();

private:
    void toggle_panel();

    ClientStatus& status_;
    Autostart& autostart_;
    TrayActions actions_;
    std::unique_ptr<QMenu> menu_;  // no parent widget: it belongs to the tray, not the panel
    QAction* status_entry_ = nullptr;
    QAction* show_entry_ = nullptr;
    QAction* autostart_entry_ = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace quillet::panel
