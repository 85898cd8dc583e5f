/*
 * Draws a simulated window from a chat layout given in points, multiplying positions and sizes by
 * the scale to get pixels. paint_chat_window creates the image and passes a painter on it to
 * paint_chat, which can equally draw on a painter supplied by another caller. Later layers cover
 * earlier ones: surfaces, window buttons, bubbles, pictures and finally text.
 */
#include "platform/sim/window_painter.h"

#include <array>
#include <cmath>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

namespace quillet::platform {

namespace {

const QColor SIDEBAR(0xE6, 0xE6, 0xE6);
const QColor PANEL(0xF5, 0xF5, 0xF5);
const QColor OWN_BUBBLE(0x95, 0xEC, 0x69);
const QColor OTHER_BUBBLE(0xFF, 0xFF, 0xFF);
const QColor TEXT(0x19, 0x19, 0x19);
const QColor RULE(0xDD, 0xDD, 0xDD);
// The window buttons at the top left, close, minimise and zoom.
const std::array<QColor, 3> WINDOW_BUTTONS { QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E),
    QColor(0x28, 0xC8, 0x40) };
constexpr double BUTTON_RADIUS = 6;
constexpr double BUTTON_PITCH = 20;
constexpr double BUTTON_TOP = 20;

QRectF scaled(const RectF& rect, double scale)
{
    return { rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale };
}

void paint_window_buttons(QPainter& painter, double scale)
{
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < WINDOW_BUTTONS.size(); ++i) {
        painter.setBrush(WINDOW_BUTTONS[i]);
        // Centres lie at 20, 40 and 60 points from the left; at scale 2 that is 40, 80 and 120
        // pixels.
        const QPointF centre((BUTTON_PITCH * static_cast<double>(i + 1)) * scale, BUTTON_TOP * scale);
        painter.drawEllipse(centre, BUTTON_RADIUS * scale, BUTTON_RADIUS * scale);
    }
}

// The picture fitted into its box, keeping its proportions; undecodable bytes leave the box empty.
void paint_picture(QPainter& painter, const LaidOutPicture& picture, double scale)
{
    QByteArray bytes = picture.png;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QRectF box = scaled(picture.box, scale);
    // The largest size that fits the box in the picture's proportions: 400 × 200 in a 100 × 100
    // box gives 100 × 50. A box that rounds to zero pixels gives an empty size and is skipped.
    const QSize size = reader.size().scaled(box.size().toSize(), Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    // Must be set before read, which then delivers the image already at its final size.
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Centres the picture in the space left over: 100 × 50 in a 100 × 100 box starts 25 pixels
    // down.
    const QPointF corner(
        box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2);
    painter.drawImage(corner, image);
}

}  // namespace

QImage paint_plain_window(double width, double height, double scale, QColor colour)
{
    // Rounds to the nearest pixel, so 333 points at scale 1.5 make 500 pixels.
    QImage image(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)),
        QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage paint_chat_window(const ChatLayout& layout, double width, double height, double scale)
{
    QImage image = paint_plain_window(width, height, scale, PANEL);
    // A zero width or height gives a null image, on which a QPainter cannot begin.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    paint_chat(painter, layout, width, height, scale);
    return image;
}

void paint_chat(QPainter& painter, const ChatLayout& layout, double width, double height, double scale)
{
    // Covers whatever a direct caller's painter already shows, so paint_chat does not depend on a
    // prepared background.
    painter.fillRect(QRectF(0, 0, width * scale, height * scale), PANEL);
    painter.fillRect(scaled(layout.sidebar, scale), SIDEBAR);
    painter.fillRect(scaled(layout.input_area, scale), Qt::white);
    painter.setPen(RULE);
    painter.drawLine(QPointF(layout.title_band.x * scale, layout.title_band.height * scale),
        QPointF(width * scale, layout.title_band.height * scale));
    paint_window_buttons(painter, scale);
    // The buttons left the painter with no pen, so the bubbles are filled without an outline.
    for (const RectF& bubble : layout.own_bubbles) {
        painter.setBrush(OWN_BUBBLE);
        painter.drawRoundedRect(scaled(bubble, scale), 4 * scale, 4 * scale);
    }
    for (const RectF& bubble : layout.other_bubbles) {
        painter.setBrush(OTHER_BUBBLE);
        painter.drawRoundedRect(scaled(bubble, scale), 4 * scale, 4 * scale);
    }
    for (const LaidOutPicture& picture : layout.pictures)
        paint_picture(painter, picture, scale);
    // Text needs the font machinery of a GUI application; a command-line run gets the shapes only.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // Needed for the text to show at all, since the pen is still switched off from the buttons.
    painter.setPen(TEXT);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    for (const LaidOutText& text : layout.texts) {
        // At least one pixel, because Qt rejects a pixel size of zero: 0.4 would round to 0 and
        // becomes 1, while 13 points at scale 1.5 give 20.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.font_size * scale))));
        painter.setFont(font);
        // TextDontClip lets glyphs that are wider or taller than the laid-out box run past it
        // instead of being cut off.
        painter.drawText(scaled(text.box, scale), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
            QString::fromStdString(text.text));
    }
}

}  // namespace quillet::platform
