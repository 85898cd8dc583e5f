// The window server: the on-screen window list, window capture, the screens, the mouse location
// and the global mouse monitor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/geometry.h"
#include "platform/input_events.h"

namespace quillet::platform {

// kCGWindowBounds: "X", "Y", "Width", "Height" in global points, origin top left; any may be missing.
struct WindowRect {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;

    bool operator==(const WindowRect&) const = default;
};

// One description of CGWindowListCopyWindowInfo; every key may be missing.
struct WindowDescription {
    std::optional<std::int64_t> number;  // kCGWindowNumber
    std::optional<std::int64_t> owner_pid;  // kCGWindowOwnerPID
    std::optional<std::string> owner_name;  // kCGWindowOwnerName
    std::optional<std::int64_t> layer;  // kCGWindowLayer
    std::optional<WindowRect> bounds;  // kCGWindowBounds
    std::optional<std::string> name;  // kCGWindowName (needs Screen Recording)
};

// A global monitor receives the type of each left-button event that goes to other applications.
using MouseMonitorHandler = std::function<void(MouseEventType)>;
using MonitorHandle = std::uint64_t;

class WindowServer {
public:
    virtual ~WindowServer() = default;

    // CGWindowListCopyWindowInfo(kCGWindowListOptionOnScreenOnly, kCGNullWindowID): front to
    // back; empty when the window service is unavailable.
    virtual std::vector<WindowDescription> on_screen_windows() = 0;
    // CGWindowListCreateImage(CGRectNull, kCGWindowListOptionIncludingWindow, number,
    // kCGWindowImageBoundsIgnoreFraming | kCGWindowImageBestResolution): that window alone at full
    // pixel resolution, or a null image.
    virtual QImage capture_window(std::int64_t window_number) = 0;
    // NSScreen screens: frames with the origin at the bottom left of the primary (first) screen.
    virtual std::vector<RectF> screens() = 0;
    // NSEvent mouseLocation: origin at the bottom left of the primary screen, y upwards.
    virtual PointF mouse_location() = 0;
    // addGlobalMonitorForEventsMatchingMask:handler: for left down, dragged and up; the handler
    // runs on the interface thread. Nothing when the monitor cannot be installed.
    virtual std::optional<MonitorHandle> add_global_mouse_monitor(MouseMonitorHandler handler) = 0;
    // removeMonitor:.
    virtual void remove_monitor(MonitorHandle handle) = 0;
};

}  // namespace quillet::platform
