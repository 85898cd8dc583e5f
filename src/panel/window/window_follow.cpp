/*
 * Follows a drag of the target window by arithmetic instead of repeated queries. A press in the
 * target's top band stores the offset from the mouse to the window's corner, each drag event adds
 * that offset to the new mouse position, and the release ends the session. Target bounds and the
 * window list are read only at the press. Window rectangles have a top-left origin, so every mouse
 * location is flipped before it is compared with them.
 */
#include "panel/window/window_follow.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>

#include "common/text.h"
#include "platform/platform.h"

namespace quillet::panel {

bool drag_follow_enabled()
{
    const char* value = std::getenv(DRAG_FOLLOW_ENV);
    if (value == nullptr)
        return false;
    std::string word = text::trim(value);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(word.begin(), word.end(), word.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word == "1" || word == "on" || word == "yes" || word == "true";
}

bool in_drag_band(platform::PointF mouse, const Bounds& window, int band)
{
    // A window lower than the band is covered whole: with y 100, height 50 and band 80 the bottom
    // is 150, not 180.
    const double bottom = window.y + std::min(band, window.height);
    return mouse.x >= window.x && mouse.x <= window.x + window.width && mouse.y >= window.y
        && mouse.y <= bottom;
}

DragSession::DragSession(platform::PointF mouse, const Bounds& window)
    : offset_x_(window.x - mouse.x)
    , offset_y_(window.y - mouse.y)
    , width_(window.width)
    , height_(window.height)
{
}

// The size stays as it was at the press. A window at (100, 50) pressed at (300, 60) has offsets
// -200 and -10, so a mouse at (310.5, 75) gives 110.5, cut to 110, and 65.
Bounds DragSession::target_bounds_for(platform::PointF mouse) const
{
    // static_cast truncates toward zero, as the window server's integers do.
    return { static_cast<int>(mouse.x + offset_x_), static_cast<int>(mouse.y + offset_y_), width_, height_ };
}

double primary_screen_height()
{
    const std::vector<platform::RectF> screens = platform::current().screens();
    return screens.empty() ? 0 : screens.front().height;
}

std::optional<std::string> owner_at_point(double x, double y)
{
    // Front to back; menus, floating windows and the panel itself sit on other layers.
    for (const platform::WindowDescription& window : platform::current().on_screen_windows()) {
        // A window that reports no layer counts as layer 0 and stays in the search.
        if (window.layer.value_or(0) != 0)
            continue;
        const platform::WindowRect rect = window.bounds.value_or(platform::WindowRect {});
        const platform::RectF frame { rect.x.value_or(0), rect.y.value_or(0), rect.width.value_or(0),
            rect.height.value_or(0) };
        // The first hit ends the search even if its owner name is missing. The caller then sees
        // the same empty result as for no window at all.
        if (frame.contains({ x, y }))
            return window.owner_name;
    }
    return std::nullopt;
}

DragFollowController::DragFollowController(BoundsSource get_target_bounds, OwnerNames get_owner_names,
    std::function<void(const Bounds&)> on_drag_move, std::function<void()> on_drag_end, int band)
    : get_target_bounds_(std::move(get_target_bounds))
    , get_owner_names_(std::move(get_owner_names))
    , on_drag_move_(std::move(on_drag_move))
    , on_drag_end_(std::move(on_drag_end))
    , band_(band)
{
}

DragFollowController::~DragFollowController()
{
    stop();
}

bool DragFollowController::start()
{
    try {
        // The handler captures this, so the monitor must be removed before the controller is
        // destroyed; the destructor does so through stop().
        _monitor = platform::current().add_global_mouse_monitor(
            [this](platform::MouseEventType type) { handle(type); });
    } catch (const std::exception&) {
        _monitor.reset();
    }
    return _monitor.has_value();
}

void DragFollowController::stop()
{
    if (_monitor) {
        try {
            platform::current().remove_monitor(*_monitor);
        } catch (const std::exception&) {
            // The monitor goes with the platform anyway.
        }
        _monitor.reset();
    }
    _drag.reset();
}

void DragFollowController::handle(platform::MouseEventType type)
{
    try {
        switch (type) {
        case platform::MouseEventType::LeftMouseDown:
            maybe_begin();
            break;
        case platform::MouseEventType::LeftMouseDragged:
            if (_drag)
                on_drag_move_(_drag->target_bounds_for(mouse_point()));
            break;
        case platform::MouseEventType::LeftMouseUp:
            if (_drag) {
                // Cleared before the callback, so dragging() is already false when the end is
                // reported.
                _drag.reset();
                on_drag_end_();
            }
            break;
        }
    } catch (...) {
        // A drag that cannot be followed is left to the poll; no end is reported for it.
        _drag.reset();
    }
}

void DragFollowController::maybe_begin()
{
    // Must come before mouse_point(), which flips with this height. The value is kept for the
    // later events of the same drag.
    _screen_height = primary_screen_height();
    const platform::PointF mouse = mouse_point();
    const std::optional<Bounds> target = get_target_bounds_();
    if (!target || !in_drag_band(mouse, *target, band_))
        return;
    // Another application's window over the target's band takes the press, not the target.
    if (const std::optional<std::string> owner = owner_at_point(mouse.x, mouse.y)) {
        // Reached only when an owner name is known; without one the press is taken as the target's
        // own.
        const std::vector<std::string> names = get_owner_names_();
        if (std::find(names.begin(), names.end(), *owner) == names.end())
            return;
    }
    _drag.emplace(mouse, *target);
}

platform::PointF DragFollowController::mouse_point() const
{
    const platform::PointF location = platform::current().mouse_location();
    // With a screen height of 900, a location 880 points above the bottom edge becomes y = 20.
    return { location.x, _screen_height - location.y };
}

}  // namespace quillet::panel
