// Drag follow: a global mouse monitor that notices a drag of the target window by its top band
// and predicts the window's place from each mouse position, without asking the window server.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/bounds.h"
#include "platform/geometry.h"
#include "platform/window_server.h"

namespace quillet::panel {

inline constexpr int DRAG_BAND = 80;  // px at the top of the target in which a drag may start
inline constexpr const char* DRAG_FOLLOW_ENV = "QUILLET_ENABLE_DRAG_FOLLOW";

// QUILLET_ENABLE_DRAG_FOLLOW, trimmed and lower-cased, is "1", "on", "yes" or "true".
bool drag_follow_enabled();

// `mouse` (global, top-left origin) lies in the top min(band, height) of `window`, edges included.
bool in_drag_band(platform::PointF mouse, const Bounds& window, int band = DRAG_BAND);

// One tracked drag: where the window's corner lies relative to the mouse.
class DragSession {
public:
    DragSession(platform::PointF mouse, const Bounds& window);

    // The window's place for this mouse position, each coordinate truncated toward zero.
    Bounds target_bounds_for(platform::PointF mouse) const;

private:
    double offset_x_;
    double offset_y_;
    int width_;
    int height_;
};

// Height of the primary (first) screen in points; 0 without screens.
double primary_screen_height();

// Owner name of the frontmost window on layer 0 that contains the point (top-left origin),
// which may itself be missing; nothing when no such window is there.
std::optional<std::string> owner_at_point(double x, double y);

class DragFollowController {
public:
    using BoundsSource = std::function<std::optional<Bounds>()>;
    using OwnerNames = std::function<std::vector<std::string>()>;

    // The callbacks run inside the monitor's handler on the interface thread, so they must only
    // store values; `on_drag_move` gets each predicted rectangle, `on_drag_end` the mouse-up.
    DragFollowController(BoundsSource get_target_bounds, OwnerNames get_owner_names,
        std::function<void(const Bounds&)> on_drag_move, std::function<void()> on_drag_end,
        int band = DRAG_BAND);
    ~DragFollowController();
    DragFollowController(const DragFollowController&) = delete;
    DragFollowController& operator=(const DragFollowController&) = delete;

    // Installs the global monitor; false on any failure.
    bool start();
    // Removes the monitor (ignoring failures) and forgets any tracked drag.
    void stop();
    bool dragging() const { return _drag.has_value(); }

private:
    void handle(platform::MouseEventType type);
    void maybe_begin();
    // The mouse location flipped to top-left coordinates.
    platform::PointF mouse_point() const;

    BoundsSource get_target_bounds_;
    OwnerNames get_owner_names_;
    std::function<void(const Bounds&)> on_drag_move_;
    std::function<void()> on_drag_end_;
    int band_;
    std::optional<DragSession> _drag;
    std::optional<platform::MonitorHandle> _monitor;
    double _screen_height = 0;
};

}  // namespace quillet::panel
