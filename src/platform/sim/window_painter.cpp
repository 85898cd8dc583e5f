#include "platform/sim/window_painter.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>

namespace quillet::platform {

namespace {

const QColor SIDEBAR(0xE6, 0xE6, 0xE6);
const QColor PANEL(0xF5, 0xF5, 0xF5);
const QColor OWN_BUBBLE(0x95, 0xEC, 0x69);
const QColor OTHER_BUBBLE(0xFF, 0xFF, 0xFF);
const QColor TEXT(0x19, 0x19, 0x19);

QRectF scaled(const RectF& rect, double scale)
{
    return { rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale };
}

}  // namespace

QImage paint_plain_window(double width, double height, double scale, QColor colour)
{
    QImage image(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)),
        QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage paint_chat_window(const ChatLayout& layout, double width, double height, double scale)
{
    QImage image = paint_plain_window(width, height, scale, PANEL);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.fillRect(scaled(layout.sidebar, scale), SIDEBAR);
    painter.fillRect(scaled(layout.input_area, scale), Qt::white);
    painter.setPen(Qt::NoPen);
    for (const RectF& bubble : layout.own_bubbles) {
        painter.setBrush(OWN_BUBBLE);
        painter.drawRoundedRect(scaled(bubble, scale), 4 * scale, 4 * scale);
    }
    for (const RectF& bubble : layout.other_bubbles) {
        painter.setBrush(OTHER_BUBBLE);
        painter.drawRoundedRect(scaled(bubble, scale), 4 * scale, 4 * scale);
    }
    // Text needs the font machinery of a GUI application; a command-line run gets the shapes only.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return image;
    painter.setPen(TEXT);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    for (const LaidOutText& text : layout.texts) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.font_size * scale))));
        painter.setFont(font);
        painter.drawText(scaled(text.box, scale), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
            QString::fromStdString(text.text));
    }
    return image;
}

}  // namespace quillet::platform
