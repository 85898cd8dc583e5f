#include "platform/native/x11/x11_ewmh.h"

#include <algorithm>

namespace quillet::platform {

bool has_window_manager(X11Connection& x)
{
    auto guard = x.lock();
    const auto check = x.item(x.root(), "_NET_SUPPORTING_WM_CHECK", "WINDOW");
    // A manager that died leaves the root's property behind; its own window then no longer answers.
    return check && x.item(*check, "_NET_SUPPORTING_WM_CHECK", "WINDOW") == check;
}

std::vector<XId> client_list(X11Connection& x)
{
    return x.items(x.root(), "_NET_CLIENT_LIST", "WINDOW");
}

std::vector<XId> stacking_list(X11Connection& x)
{
    return x.items(x.root(), "_NET_CLIENT_LIST_STACKING", "WINDOW");
}

std::optional<XId> active_window(X11Connection& x)
{
    const auto active = x.item(x.root(), "_NET_ACTIVE_WINDOW", "WINDOW");
    if (!active || *active == 0)
        return std::nullopt;
    return active;
}

std::optional<std::int64_t> window_pid(X11Connection& x, XId window)
{
    const auto pid = x.item(window, "_NET_WM_PID", "CARDINAL");
    if (!pid || *pid == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(*pid);
}

std::optional<XId> top_window_of(X11Connection& x, std::int64_t pid)
{
    auto guard = x.lock();
    const std::vector<XId> stack = stacking_list(x);
    const auto top
        = std::find_if(stack.rbegin(), stack.rend(), [&](XId w) { return window_pid(x, w) == pid; });
    if (top == stack.rend())
        return std::nullopt;
    return *top;
}

}  // namespace quillet::platform
