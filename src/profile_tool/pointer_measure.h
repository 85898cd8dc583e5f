// Measuring a profile's click point and region with the pointer: where it stands in the window,
// as the click focus (a fraction across, points above the bottom) and as fractions of the window.
#pragma once

#include <array>

#include "platform/geometry.h"

namespace quillet::profile_tool {

struct ClickPoint {
    double x = 0;  // fraction of the window's width
    double bottom = 0;  // points above its bottom edge

    bool operator==(const ClickPoint&) const = default;
};

// The pointer's place in the window frame (both global, origin top left), as a click profile says it.
ClickPoint click_point(const platform::RectF& window, const platform::PointF& pointer);

// The region between two corners the pointer stood at, [x, y, width, height] in fractions of the
// window, clamped to it and rounded to hundredths.
std::array<double, 4> region_between(
    const platform::RectF& window, const platform::PointF& first, const platform::PointF& second);

// The pointer now, global, origin top left (the window server counts from the bottom).
platform::PointF pointer_position();

}  // namespace quillet::profile_tool
