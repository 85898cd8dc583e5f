#include "platform/native/x11/x11_window_list.h"

#include <algorithm>

#include <X11/Xlib.h>

#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_process.h"

namespace quillet::platform {

namespace {

// Docks, notifications and always-on-top windows float above the normal ones, as the
// status-window layers do on the window server.
constexpr std::int64_t LAYER_NORMAL = 0;
constexpr std::int64_t LAYER_ABOVE = 3;

bool contains(const std::vector<unsigned long>& items, unsigned long item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::int64_t layer_of(X11Connection& x, XId window)
{
    const auto types = x.items(window, "_NET_WM_WINDOW_TYPE", "ATOM");
    const auto states = x.items(window, "_NET_WM_STATE", "ATOM");
    const bool above = contains(types, x.atom("_NET_WM_WINDOW_TYPE_DOCK"))
        || contains(types, x.atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"))
        || contains(states, x.atom("_NET_WM_STATE_ABOVE"));
    return above ? LAYER_ABOVE : LAYER_NORMAL;
}

// The frame's rectangle in root coordinates: the client's own area widened by the decorations the
// window manager reports.
std::optional<WindowRect> frame_bounds(X11Connection& x, XId window, const XWindowAttributes& attributes)
{
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(x.display(), window, x.root(), 0, 0, &root_x, &root_y, &child))
        return std::nullopt;
    std::vector<unsigned long> extents = x.items(window, "_NET_FRAME_EXTENTS", "CARDINAL");
    extents.resize(4, 0);  // left, right, top, bottom
    const double left = extents[0];
    const double right = extents[1];
    const double top = extents[2];
    const double bottom = extents[3];
    return WindowRect { root_x - left, root_y - top, attributes.width + left + right,
        attributes.height + top + bottom };
}

std::optional<WindowDescription> describe(X11Connection& x, XId window)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(x.display(), window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    WindowDescription description;
    description.number = static_cast<std::int64_t>(window);
    description.owner_pid = window_pid(x, window);
    if (description.owner_pid)
        description.owner_name = process_name(*description.owner_pid);
    description.layer = layer_of(x, window);
    description.bounds = frame_bounds(x, window, attributes);
    description.name = x.text(window, "_NET_WM_NAME");
    if (!description.name)
        description.name = x.text(window, "WM_NAME");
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
    TreeLinks links { root, parent, std::vector<XId>(children, children + count) };
    if (children != nullptr)
        XFree(children);
    return links;
}

// Bottom to top: the stacking list, or the root's children when no window manager keeps one.
std::vector<XId> bottom_to_top(X11Connection& x)
{
    if (has_window_manager(x))
        return stacking_list(x);
    auto links = query_tree(x, x.root());
    return links ? std::move(links->children) : std::vector<XId> {};
}

}  // namespace

std::vector<WindowDescription> on_screen_windows(X11Connection& x)
{
    auto guard = x.lock();
    const std::vector<XId> stack = bottom_to_top(x);
    std::vector<WindowDescription> windows;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (auto description = describe(x, *it))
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
        if (links->parent == links->root || links->parent == 0)
            return window;
        window = links->parent;
    }
}

}  // namespace quillet::platform
