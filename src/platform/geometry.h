// Points and frames as the desktop services report them; which origin applies is stated where
// each one is used.
#pragma once

namespace quillet::platform {

struct PointF {
    double x = 0;
    double y = 0;

    bool operator==(const PointF&) const = default;
};

// A rectangle of real numbers.
struct RectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const RectF&) const = default;
    bool contains(PointF p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

}  // namespace quillet::platform
