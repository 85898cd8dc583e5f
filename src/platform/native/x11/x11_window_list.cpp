#include "platform/native/x11/x11_window_list.h"

#include <algorithm>

#include <X11/Xlib.h>

#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_pending.h"
#include "platform/native/x11/x11_process.h"

namespace quillet::platform {

namespace {

// The status-window layers of the window server: normal windows, and those kept above them.
constexpr std::int64_t LAYER_NORMAL = 0;
constexpr std::int64_t LAYER_ABOVE = 3;

bool contains(const std::vector<unsigned long>& items, unsigned long item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Everything the list says of one window, asked at once.
struct WindowQueries {
    // The two title queries name no type, so a title in any encoding comes back and text_of
    // decides by the type in the reply. The other properties count as missing when their type is
    // wrong.
    WindowQueries(X11Connection& x, XId window)
        : placement(x, window)
        , pid(x, window, x.atom("_NET_WM_PID"), x.atom("CARDINAL"))
        , types(x, window, x.atom("_NET_WM_WINDOW_TYPE"), x.atom("ATOM"))
        , states(x, window, x.atom("_NET_WM_STATE"), x.atom("ATOM"))
        , extents(x, window, x.atom("_NET_FRAME_EXTENTS"), x.atom("CARDINAL"))
        , utf8_name(x, window, x.atom("_NET_WM_NAME"))
        , name(x, window, x.atom("WM_NAME"))
    {
    }

    PendingPlacement placement;
    PendingProperty pid;
    PendingProperty types;
    PendingProperty states;
    PendingProperty extents;
    PendingProperty utf8_name;
    PendingProperty name;
};

// A missing property and an empty one look alike to callers: both give an empty vector.
std::vector<unsigned long> items_of(PendingProperty& pending)
{
    auto value = pending.take();
    return value ? std::move(value->items) : std::vector<unsigned long> {};
}

// Docks, notifications and always-on-top windows float above the normal ones.
std::int64_t layer_of(X11Connection& x, WindowQueries& queries)
{
    // A window can carry several types and states at once, so the whole of both lists is searched
    // and one match is enough.
    const auto types = items_of(queries.types);
    const auto states = items_of(queries.states);
    const bool above = contains(types, x.atom("_NET_WM_WINDOW_TYPE_DOCK"))
        || contains(types, x.atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"))
        || contains(states, x.atom("_NET_WM_STATE_ABOVE"));
    return above ? LAYER_ABOVE : LAYER_NORMAL;
}

// The frame's rectangle in root coordinates: the client's own area widened by the decorations the
// window manager reports.
WindowRect frame_bounds(const WindowPlacement& placement, std::vector<unsigned long> extents)
{
    extents.resize(4, 0);  // left, right, top, bottom
    const auto left = static_cast<double>(extents[0]);
    const auto right = static_cast<double>(extents[1]);
    const auto top = static_cast<double>(extents[2]);
    const auto bottom = static_cast<double>(extents[3]);
    return WindowRect { placement.x - left, placement.y - top, placement.width + left + right,
        placement.height + top + bottom };
}

std::optional<std::string> text_in(X11Connection& x, PendingProperty& pending)
{
    const auto value = pending.take();
    return value ? text_of(x, *value) : std::nullopt;
}

std::optional<WindowDescription> describe(X11Connection& x, XId window, WindowQueries& queries)
{
    // Placement is taken first because it decides whether the window is listed at all; an unmapped
    // one leaves here before /proc is read.
    const auto placement = queries.placement.take();
    if (!placement || !placement->viewable)
        return std::nullopt;
    WindowDescription description;
    description.number = static_cast<std::int64_t>(window);
    const auto pid = items_of(queries.pid);
    // A client may not set its process id; the owner fields are then left untouched.
    if (!pid.empty() && pid.front() != 0) {
        description.owner_pid = static_cast<std::int64_t>(pid.front());
        description.owner_name = process_name(*description.owner_pid);
    }
    description.layer = layer_of(x, queries);
    description.bounds = frame_bounds(*placement, items_of(queries.extents));
    description.name = text_in(x, queries.utf8_name);
    // An empty _NET_WM_NAME also counts as missing. WM_NAME was requested along with it, so
    // falling back sends no new query.
    if (!description.name)
        description.name = text_in(x, queries.name);
    return description;
}

struct TreeLinks {
    XId root = 0;
    XId parent = 0;
    std::vector<XId> children;  // bottom to top
};

std::optional<TreeLinks> query_tree(X11Connection& x, XId window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x.display(), window, &root, &parent, &children, &count))
        return std::nullopt;
    // Without children the pointer is null and the count 0, which makes an empty vector.
    TreeLinks links { root, parent, std::vector<XId>(children, children + count) };
    if (children != nullptr)
        XFree(children);
    return links;
}

// Bottom to top: the stacking list, or the root's children when no window manager keeps one.
std::vector<XId> bottom_to_top(X11Connection& x)
{
    // Asked together with the manager check, so the list costs no round trip of its own.
    PendingProperty stacking(x, x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), x.atom("WINDOW"));
    // Without a running manager the pending list is dropped unread, since a manager that died may
    // have left an outdated one on the root.
    if (has_window_manager(x))
        return items_of(stacking);
    auto links = query_tree(x, x.root());
    return links ? std::move(links->children) : std::vector<XId> {};
}

}  // namespace

std::vector<WindowDescription> on_screen_windows(X11Connection& x)
{
    auto guard = x.lock();
    const std::vector<XId> stack = bottom_to_top(x);
    std::vector<WindowQueries> queries;
    queries.reserve(stack.size());
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        queries.emplace_back(x, *it);
    std::vector<WindowDescription> windows;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        // The queries were made from the top down, so they run opposite to the stack: of three
        // windows, queries[0] belongs to stack[2].
        if (auto description = describe(x, stack[stack.size() - 1 - i], queries[i]))
            windows.push_back(std::move(*description));
    }
    return windows;
}

std::optional<XId> top_level_of(X11Connection& x, XId window)
{
    auto guard = x.lock();
    for (;;) {
        const auto links = query_tree(x, window);
        if (!links)
            return std::nullopt;
        // For a client inside a frame the first pass moves up to the frame, and the second finds
        // the root as its parent and returns the frame. The root itself has parent 0 and is
        // returned as it is.
        if (links->parent == links->root || links->parent == 0)
            return window;
        window = links->parent;
    }
}

}  // namespace quillet::platform
