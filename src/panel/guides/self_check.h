// The structure self-check on the panel: the passive check of the target shortly after start
// and after every change of target, and the manual diagnosis of "诊断连接…".
#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "im_clients/self_check.h"

namespace quillet::panel {

class ClientStatus;
class Notices;
class PermissionGuide;

// The permission guide follows a passive check that found the permission missing.
inline constexpr int GUIDE_AFTER_SELF_CHECK_MS = 400;

class SelfCheck : public QObject {
    Q_OBJECT
public:
    // Checks the clients of `status` and shows the outcome in its line or with `notices`; a
    // missing permission opens `guide`.
    SelfCheck(ClientStatus& status, Notices& notices, PermissionGuide& guide);

    // The passive check of the current target on a background thread: never activates a client,
    // stays silent when it fails.
    void startup_self_check();
    // The target's name and the hint in the status line, with the waiting dot.
    void show_startup_warning(const im::ProbeResult& result);

    // The manual diagnosis of every discovered client on a background thread, one at a time;
    // running_changed tells when it starts and ends (the overflow-menu button is off meanwhile).
    void run_self_check_async();
    // Shows the diagnosis' results, or its error when the check as a whole failed.
    void self_check_done(const std::vector<im::ProbeResult>& results, const std::optional<QString>& error);
    bool running() const { return _selfcheck_running; }

Q_SIGNALS:
    void running_changed(bool running);

private:
    ClientStatus& status_;
    Notices& notices_;
    PermissionGuide& guide_;
    bool _selfcheck_running = false;
};

}  // namespace quillet::panel
