// Pictures of simulated windows: a client's window drawn from its chat layout (WeChat's captures,
// the demo's windows), any other window as a plain surface, and what a capture shows without the
// Screen Recording permission.
#pragma once

#include <QColor>
#include <QImage>

#include "platform/sim/chat_layout.h"

class QPainter;

namespace quillet::platform {

// A window-sized image (points × scale pixels) of one colour.
QImage paint_plain_window(double width, double height, double scale, QColor colour);

QImage paint_chat_window(const ChatLayout& layout, double width, double height, double scale);

// Draws the layout of a width × height window onto `painter`, `scale` pixels per point.
void paint_chat(QPainter& painter, const ChatLayout& layout, double width, double height, double scale);

}  // namespace quillet::platform
