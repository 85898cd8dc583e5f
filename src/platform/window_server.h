// The windows on screen: their list, pictures of single windows, the screens, the pointer and a
// global monitor of the left mouse button. Every call may come from any thread unless said.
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

// A window's frame in global points, origin top left; any value may be missing.
struct WindowRect {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;

    bool operator==(const WindowRect&) const = default;
};

// One window of the on-screen list; every field may be missing.
struct WindowDescription {
    std::optional<std::int64_t> number;  // the window's id, for capture_window
    std::optional<std::int64_t> owner_pid;  // the process that owns it
    std::optional<std::string> owner_name;  // that process's name
    std::optional<std::int64_t> layer;  // 0 for ordinary windows; higher ones float above them
    std::optional<WindowRect> bounds;
    std::optional<std::string> name;  // the title; withheld while screen_capture_allowed() is false
};

// A global monitor receives the type of each left-button event that goes to other programs.
using MouseMonitorHandler = std::function<void(MouseEventType)>;
using MonitorHandle = std::uint64_t;

class WindowServer {
public:
    virtual ~WindowServer() = default;

    // The windows on screen, front to back; empty when the list cannot be had.
    virtual std::vector<WindowDescription> on_screen_windows() = 0;
    // That window alone, frame included, at full pixel resolution; a null image when it is gone
    // or not on screen.
    virtual QImage capture_window(std::int64_t window_number) = 0;
    // The screens' frames in points with the origin at the bottom left of the primary screen,
    // y upwards; the primary screen first.
    virtual std::vector<RectF> screens() = 0;
    // The pointer, in the same coordinates as screens().
    virtual PointF mouse_location() = 0;
    // Starts watching the left button (down, dragged, up) anywhere outside this program; the
    // handler runs on the interface thread, which must have a running Qt application. Nothing
    // when the monitor cannot be installed.
    virtual std::optional<MonitorHandle> add_global_mouse_monitor(MouseMonitorHandler handler) = 0;
    // Stops the monitor; called on the interface thread, no handler call follows its return.
    // Unknown handles are ignored.
    virtual void remove_monitor(MonitorHandle handle) = 0;
};

}  // namespace quillet::platform
