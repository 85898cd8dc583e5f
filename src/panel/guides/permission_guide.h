// The permission guide's life: at most one window, opened over the panel, refreshed every 800 ms
// so that a permission granted in System Settings is ticked off without a restart.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "panel/guides/permission_guide_window.h"

namespace quillet::panel {

class Notices;

inline constexpr int PERMISSION_POLL_MS = 800;

class PermissionGuide : public QObject {
    Q_OBJECT
public:
    // `root` is the panel window; `check_status` re-checks the status line at every refresh.
    PermissionGuide(QWidget* root, Notices& notices, std::function<void()> check_status);

    // Opens the guide, or raises the one already open.
    void show_permission_guide();
    // One refresh; schedules the next one while the window exists.
    void perm_wizard_poll();

    PermissionGuideWindow* window() const { return _perm_win; }
    bool polling() const { return _perm_poll.isActive(); }

private:
    void open_step(const QString& key);

    QWidget* root_;
    Notices& notices_;
    std::function<void()> check_status_;
    QPointer<PermissionGuideWindow> _perm_win;
    QTimer _perm_poll;
};

}  // namespace quillet::panel
