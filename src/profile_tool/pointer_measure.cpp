#include "profile_tool/pointer_measure.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace quillet::profile_tool {

namespace {

double hundredths(double value)
{
    return std::round(std::clamp(value, 0.0, 1.0) * 100) / 100;
}

}  // namespace

ClickPoint click_point(const platform::RectF& window, const platform::PointF& pointer)
{
    const double x = window.width > 0 ? (pointer.x - window.x) / window.width : 0;
    return { hundredths(x), std::round(window.y + window.height - pointer.y) };
}

std::array<double, 4> region_between(
    const platform::RectF& window, const platform::PointF& first, const platform::PointF& second)
{
    if (window.width <= 0 || window.height <= 0)
        return { 0, 0, 1, 1 };
    const double left = hundredths((std::min(first.x, second.x) - window.x) / window.width);
    const double top = hundredths((std::min(first.y, second.y) - window.y) / window.height);
    const double right = hundredths((std::max(first.x, second.x) - window.x) / window.width);
    const double bottom = hundredths((std::max(first.y, second.y) - window.y) / window.height);
    return { left, top, std::round((right - left) * 100) / 100, std::round((bottom - top) * 100) / 100 };
}

platform::PointF pointer_position()
{
    platform::Platform& desktop = platform::current();
    const platform::PointF location = desktop.mouse_location();
    const std::vector<platform::RectF> screens = desktop.screens();
    const double height = screens.empty() ? 0 : screens.front().height;
    return { location.x, height - location.y };
}

}  // namespace quillet::profile_tool
