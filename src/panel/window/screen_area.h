// The part of a screen the panel may cover: the desktop's screen frame, less the bars and docks
// that the window manager keeps for itself on a real desktop.
#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

namespace quillet::panel {

// The area of the screen under `point` (global, origin top left), or of the first screen when
// none is under it; nothing when the desktop names no screen.
std::optional<QRect> available_area(QPoint point);

// `wanted` moved and cut down vertically to lie within `area`: as tall as the area at most,
// and its top moved up or down as little as that takes.
QRect fit_vertically(const QRect& wanted, const QRect& area);

}  // namespace quillet::panel
