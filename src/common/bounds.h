// Bounds: a window rectangle in global screen points, origin top left, y downwards.
#pragma once

namespace quillet {

struct Bounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Bounds&) const = default;
};

}  // namespace quillet
