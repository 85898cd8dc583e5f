/*
 * Reads monitors and the pointer in root coordinates, where y grows downwards, and flips them into
 * a space measured from the primary's bottom left corner. Both public functions hold the lock,
 * fetch the monitors anew and take the first rectangle as the reference, so the order of that list
 * matters. When no monitor is marked primary, the first one reported serves.
 */
#include "platform/native/x11/x11_screens.h"

#include <QRect>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace quillet::platform {

namespace {

// Monitors in root coordinates (origin top left), the primary first.
std::vector<QRect> monitors(X11Connection& x)
{
    std::vector<QRect> rects;
    int count = 0;
    // True leaves out inactive monitors.
    XRRMonitorInfo* infos = XRRGetMonitors(x.display(), x.root(), True, &count);
    for (int i = 0; i < count; ++i) {
        const QRect rect(infos[i].x, infos[i].y, infos[i].width, infos[i].height);
        if (infos[i].primary)
            rects.insert(rects.begin(), rect);
        else
            rects.push_back(rect);
    }
    if (infos != nullptr)
        XRRFreeMonitors(infos);
    if (rects.empty()) {
        XWindowAttributes root {};
        if (XGetWindowAttributes(x.display(), x.root(), &root))
            rects.emplace_back(0, 0, root.width, root.height);
    }
    return rects;
}

// The primary screen's bottom edge is y = 0 and its left edge x = 0.
RectF flipped(const QRect& rect, const QRect& primary)
{
    // With a primary of 1920x1080 at 0, 0, a 1280x1024 monitor at 1920, 0 gets x = 1920 and y =
    // 1080 - 1024 = 56.
    return { static_cast<double>(rect.x() - primary.x()),
        static_cast<double>(primary.y() + primary.height() - (rect.y() + rect.height())),
        static_cast<double>(rect.width()), static_cast<double>(rect.height()) };
}

}  // namespace

std::vector<RectF> screens(X11Connection& x)
{
    auto guard = x.lock();
    const std::vector<QRect> rects = monitors(x);
    std::vector<RectF> result;
    for (const QRect& rect : rects)
        result.push_back(flipped(rect, rects.front()));
    return result;
}

PointF mouse_location(X11Connection& x)
{
    auto guard = x.lock();
    const std::vector<QRect> rects = monitors(x);
    Window root = 0;
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int buttons = 0;
    // XQueryPointer also fails when the pointer is on another X screen.
    if (rects.empty()
        || !XQueryPointer(
            x.display(), x.root(), &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons))
        return {};
    // An empty rectangle stands for a point: below a 1080-high primary's top at 0, root y 100
    // becomes 980.
    const RectF point = flipped(QRect(root_x, root_y, 0, 0), rects.front());
    return { point.x, point.y };
}

}  // namespace quillet::platform
