/*
 * Paints a rounded, filled rectangle with a thin outline, and can wrap an input widget in one.
 * set_colours stores the colours and asks for a repaint, in which paintEvent reads them.
 */
#include "panel/look/outlined_frame.h"

#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include "panel/look/palette.h"

namespace quillet::panel {

OutlinedFrame::OutlinedFrame(const QColor& fill, const QColor& outline, int radius, QWidget* parent)
    : QFrame(parent)
    , fill_(fill)
    , outline_(outline)
    , radius_(radius)
{
    // The outline's pixel is the frame's own: what the frame holds is laid out inside it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

void OutlinedFrame::set_colours(const QColor& fill, const QColor& outline)
{
    // Unchanged colours cost no repaint.
    if (fill == fill_ && outline == outline_)
        return;
    fill_ = fill;
    outline_ = outline;
    update();
}

void OutlinedFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline_, 1));
    painter.setBrush(fill_);
    // A 1-pixel pen is centred on its path, so the path runs half a pixel inside: in a frame 100
    // wide it goes from 0.5 to 99.5 and the stroke fills 0 to 100 without being cut off. The
    // radius shrinks by the same half to keep the outer corner at radius_.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_ - 0.5, radius_ - 0.5);
}

OutlinedFrame* enclose(QWidget* content, const QColor& outline, int radius, QMargins padding)
{
    const QColor ground(SURFACE);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Base, ground);
    content->setPalette(palette);
    auto* frame = new OutlinedFrame(ground, outline, radius);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(content);
    return frame;
}

}  // namespace quillet::panel
