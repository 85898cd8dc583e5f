/*
 * Runs the permission window and the timer that refreshes it. Opening the window makes the first
 * refresh at once; a refresh tests the steps, updates the window and the status line, then arms
 * the timer again. Closing the window stops that cycle, and a chosen step goes to open_step.
 */
#include "panel/guides/permission_guide.h"

#include <exception>

#include "panel/notices/notices.h"
#include "panel/shell/background.h"

namespace quillet::panel {

namespace {

bool granted(const PermissionStep& step)
{
    // A test that throws counts as not granted; otherwise the exception would leave the refresh
    // before it arms the timer again.
    try {
        return step.test();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

PermissionGuide::PermissionGuide(QWidget* root, Notices& notices, std::function<void()> check_status)
    : root_(root)
    , notices_(notices)
    , check_status_(std::move(check_status))
{
    // Single shot, so the next wait starts after a refresh has finished and slow tests cannot pile
    // up.
    _perm_poll.setSingleShot(true);
    connect(&_perm_poll, &QTimer::timeout, this, &PermissionGuide::perm_wizard_poll);
}

void PermissionGuide::show_permission_guide()
{
    if (_perm_win) {
        _perm_win->raise();
        _perm_win->activateWindow();
        return;
    }
    auto* window = new PermissionGuideWindow(root_, perm_steps());
    _perm_win = window;
    connect(window, &PermissionGuideWindow::step_chosen, this, &PermissionGuide::open_step);
    connect(window, &QDialog::finished, this, [this, window] {
        _perm_poll.stop();
        _perm_win = nullptr;
        window->deleteLater();
    });
    notices_.center_on_root(window, PERMISSION_GUIDE_SIZE.width(), PERMISSION_GUIDE_SIZE.height());
    perm_wizard_poll();
}

void PermissionGuide::perm_wizard_poll()
{
    if (!_perm_win) {
        _perm_poll.stop();
        return;
    }
    bool required_granted = true;
    for (const PermissionStep& step : perm_steps()) {
        const bool ok = granted(step);
        _perm_win->show_step_state(step.key, ok);
        // The optional Screen Recording never holds the footer back.
        if (step.required && !ok)
            required_granted = false;
    }
    _perm_win->show_footer_state(required_granted);
    check_status_();
    _perm_poll.start(PERMISSION_POLL_MS);
}

void PermissionGuide::open_step(const QString& key)
{
    for (const PermissionStep& step : perm_steps()) {
        if (step.key != key.toStdString())
            continue;
        // `open` waits for System Settings; the interface must not.
        run_in_background(this, [before = step.before_opening, link = step.link]() -> Delivery {
            // Either part may be empty: accessibility has just a link on the System Settings
            // desktops and just an action on X11.
            if (before)
                before();
            if (!link.empty())
                open_privacy_pane(link);
            return {};
        });
    }
}

}  // namespace quillet::panel
