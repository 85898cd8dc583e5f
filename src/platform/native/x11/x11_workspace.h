// The workspace on X11: running applications are the processes behind the window manager's
// client windows, activation goes through the window manager, folders through the file system.
#pragma once

#include "platform/native/x11/x11_connection.h"
#include "platform/workspace.h"

namespace quillet::platform {

class X11Workspace {
public:
    explicit X11Workspace(X11Connection& x);

    // One entry per process that owns a client window, in client-list order.
    std::vector<RunningApplication> running_applications();
    // Asks the window manager to activate the process's topmost window and raises it; false when
    // the process has no window.
    bool activate_application(std::int64_t pid);
    // The process behind the window manager's active window.
    std::optional<std::int64_t> frontmost_application_pid();
    // False when the process is stopped or its topmost window leaves a ping unanswered.
    bool application_responding(std::int64_t pid);
    // Whether an EWMH window manager runs.
    bool has_window_manager();
    static bool is_directory(const std::string& path);
    static std::optional<std::vector<std::string>> list_directory(const std::string& path);

private:
    X11Connection& x_;
};

}  // namespace quillet::platform
