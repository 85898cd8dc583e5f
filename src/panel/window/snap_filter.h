// Snapping the panel to the target window, as pure logic: the filter that drops single stray
// readings of the target's rectangle, and where the panel belongs and when it must move.
#pragma once

#include <optional>

#include <QPoint>
#include <QString>

#include "common/bounds.h"

namespace quillet::panel {

class SnapFilter {
public:
    // The filter's settings keep the names they are known by.
    // NOLINTBEGIN(readability-identifier-naming)
    static constexpr int max_delta = 300;  // px a reading may jump from `last` and still be trusted
    static constexpr int confirm_ticks = 2;  // agreeing far readings that make a jump trusted
    static constexpr int consistency = 8;  // px within which far readings agree
    // NOLINTEND(readability-identifier-naming)

    // The reading to trust for this tick, or none. `reading` is none when no window is on screen.
    std::optional<Bounds> validate(const std::optional<Bounds>& reading);
    // Takes a rectangle known to be true as the new `last` and drops any run of far readings.
    void accept(const Bounds& bounds);
    // Forgets everything, so that the next reading is trusted whatever it is.
    void reset();

    const std::optional<Bounds>& last() const { return _last; }

private:
    std::optional<Bounds> _last;
    bool _absent = false;
    std::optional<Bounds> _candidate;
    int _candidate_count = 0;
};

// How far (px) the panel may sit from its place before it is moved, so that jitter never moves it.
inline constexpr int SNAP_MOVE_THRESHOLD = 4;

// The panel's place: its top-left corner on the target's top-right corner.
QPoint snap_position(const Bounds& target);

// True when the panel at `current` (none when unknown) is SNAP_MOVE_THRESHOLD px or more from
// `wanted` in x or in y.
bool snap_move_needed(const std::optional<QPoint>& current, const QPoint& wanted);

// The position at the end of a geometry text "WxH+X+Y" (a negative coordinate reads "+-N");
// none when the text does not end that way.
std::optional<QPoint> parse_geometry_pos(const QString& geometry);

}  // namespace quillet::panel
