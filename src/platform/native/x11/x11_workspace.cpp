#include "platform/native/x11/x11_workspace.h"

#include <filesystem>
#include <set>
#include <system_error>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "common/atomic_file.h"
#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_pending.h"
#include "platform/native/x11/x11_ping.h"
#include "platform/native/x11/x11_process.h"

namespace quillet::platform {

X11Workspace::X11Workspace(X11Connection& x)
    : x_(x)
{
}

std::vector<RunningApplication> X11Workspace::running_applications()
{
    auto guard = x_.lock();
    const std::vector<XId> clients = client_list(x_);
    // The classes are asked before the process ids are awaited, so both travel together.
    std::vector<PendingProperty> classes;
    classes.reserve(clients.size());
    for (XId window : clients)
        classes.emplace_back(x_, window, XA_WM_CLASS, XA_STRING);
    const std::vector<std::optional<std::int64_t>> pids = window_pids(x_, clients);
    std::vector<RunningApplication> applications;
    std::set<std::int64_t> seen;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto& pid = pids[i];
        // Insertion fails for an id already seen, so the earliest mapped window gives its process
        // the class. Ids 40, none, 40, 52 make two entries, and the class replies of the skipped
        // windows are discarded with the vector.
        if (!pid || !seen.insert(*pid).second)
            continue;
        const auto window_class = classes[i].take();
        applications.push_back(
            { process_name(*pid), window_class ? class_of(*window_class) : std::nullopt, *pid });
    }
    return applications;
}

bool X11Workspace::activate_application(std::int64_t pid)
{
    auto guard = x_.lock();
    const auto window = top_window_of(x_, pid);
    if (!window)
        return false;
    Display* display = x_.display();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = x_.atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    // Source 2: a pager acting for the user, which window managers obey without focus-stealing
    // checks, as the user's own click on the panel asked for it.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    // The window active now, or 0 when there is none.
    event.xclient.data.l[2] = static_cast<long>(active_window(x_).value_or(0));
    // Sent to the root with both substructure masks, because that is where a window manager
    // listens for such requests.
    XSendEvent(display, x_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(display, *window);
    // No reply is read here, so the requests could otherwise wait in Xlib's buffer. The true that
    // follows means they were sent, not that the manager obeyed.
    XFlush(display);
    return true;
}

std::optional<std::int64_t> X11Workspace::frontmost_application_pid()
{
    auto guard = x_.lock();
    const auto active = active_window(x_);
    return active ? window_pid(x_, *active) : std::nullopt;
}

bool X11Workspace::application_responding(std::int64_t pid)
{
    if (process_stopped(pid))
        return false;
    const auto window = top_window_of(x_, pid);
    // The lock is not held while the program takes its time to answer.
    return !window || ping_window(x_, *window) != PingAnswer::Unanswered;
}

bool X11Workspace::has_window_manager()
{
    return platform::has_window_manager(x_);
}

bool X11Workspace::is_directory(const std::string& path)
{
    // With an error code, a path that is missing or cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::optional<std::vector<std::string>> X11Workspace::list_directory(const std::string& path)
{
    return list_folder(path);
}

}  // namespace quillet::platform
