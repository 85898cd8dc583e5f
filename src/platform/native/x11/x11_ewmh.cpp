/*
 * Reads window-manager state from properties on the root and on client windows. Single values and
 * lists go through the connection's own readers, while process ids are requested as a batch of
 * pending queries and collected in the same order. A property that is missing comes out as an
 * empty list or nullopt. The search for a process's top window joins both, walking the stacking
 * list beside the ids fetched for it.
 */
#include "platform/native/x11/x11_ewmh.h"

#include "platform/native/x11/x11_pending.h"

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
    return window_pids(x, { window }).front();
}

std::vector<std::optional<std::int64_t>> window_pids(X11Connection& x, const std::vector<XId>& windows)
{
    auto guard = x.lock();
    std::vector<PendingProperty> asked;
    asked.reserve(windows.size());
    // Every request goes out in this loop before the next one waits for the first answer.
    for (XId window : windows)
        asked.emplace_back(x, window, x.atom("_NET_WM_PID"), x.atom("CARDINAL"));
    std::vector<std::optional<std::int64_t>> pids;
    pids.reserve(windows.size());
    for (PendingProperty& pending : asked) {
        const auto value = pending.take();
        // Zero counts as unknown, and such a window still gets an entry, so that pids[i] belongs
        // to windows[i].
        const bool known = value && !value->items.empty() && value->items.front() != 0;
        pids.push_back(known ? std::optional(static_cast<std::int64_t>(value->items.front())) : std::nullopt);
    }
    return pids;
}

std::optional<XId> top_window_of(X11Connection& x, std::int64_t pid)
{
    auto guard = x.lock();
    const std::vector<XId> stack = stacking_list(x);
    const std::vector<std::optional<std::int64_t>> pids = window_pids(x, stack);
    // Counts down because the top window is last: three windows give i = 2, 1, 0, and an empty
    // stack never enters the body.
    for (std::size_t i = stack.size(); i-- > 0;) {
        if (pids[i] == pid)
            return stack[i];
    }
    return std::nullopt;
}

}  // namespace quillet::platform
