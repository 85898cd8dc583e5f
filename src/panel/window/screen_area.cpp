/*
 * Turns the platform's screen frames into top-left rectangles, picks one by a point and, on a
 * native desktop, intersects it with the area Qt reports as available. A wanted rectangle can then
 * be fitted into the result. Neither function keeps state.
 */
#include "panel/window/screen_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "platform/platform.h"

namespace quillet::panel {

std::optional<QRect> available_area(QPoint point)
{
    const std::vector<platform::RectF> frames = platform::current().screens();
    if (frames.empty())
        return std::nullopt;
    // The desktop's frames have their origin at the bottom left of the first screen.
    const double primary_height = frames.front().height;
    const auto top_left = [&](const platform::RectF& frame) {
        // With a first screen 900 high, a frame at y 900 of height 1080 lies above it and gets top
        // 900 - 900 - 1080 = -1080.
        return QRect(static_cast<int>(std::lround(frame.x)),
            static_cast<int>(std::lround(primary_height - frame.y - frame.height)),
            static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    };
    QRect area = top_left(frames.front());
    for (const platform::RectF& frame : frames) {
        if (top_left(frame).contains(point)) {
            area = top_left(frame);
            break;
        }
    }
    if (platform::on_native_desktop()) {
        if (const QScreen* screen = QGuiApplication::screenAt(point))
            area &= screen->availableGeometry();
    }
    return area;
}

QRect fit_vertically(const QRect& wanted, const QRect& area)
{
    QRect fitted = wanted;
    fitted.setHeight(std::min(wanted.height(), area.height()));
    // The height is cut first, so the clamp's upper bound can't drop below area.top().
    fitted.moveTop(std::clamp(wanted.top(), area.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

}  // namespace quillet::panel
