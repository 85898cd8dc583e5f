// Pictures of simulated windows for captures: WeChat's chat drawn from its layout, any other
// window as a plain surface, and what a capture shows without the Screen Recording permission.
#pragma once

#include <QColor>
#include <QImage>

#include "platform/sim/chat_layout.h"

namespace quillet::platform {

// A window-sized image (points × scale pixels) of one colour.
QImage paint_plain_window(double width, double height, double scale, QColor colour);

QImage paint_chat_window(const ChatLayout& layout, double width, double height, double scale);

}  // namespace quillet::platform
