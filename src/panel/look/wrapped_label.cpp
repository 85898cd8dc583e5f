#include "panel/look/wrapped_label.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace quillet::panel {

namespace {

// QTextLayout takes a line separator, not a newline, as a forced break.
QString with_line_separators(QString text)
{
    // Works on a copy: the label's own text keeps its newlines, on which sizeHint splits.
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

}  // namespace

qreal WrappedLabel::lay_out(QTextLayout& layout, qreal width) const
{
    layout.setText(with_line_separators(text()));
    layout.setFont(font());
    // Only the horizontal part belongs to the lines; paintEvent handles the vertical one.
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins can leave a width of zero or less, so it is held to at least 1.
        line.setLineWidth(std::max<qreal>(width, 1));
        // Each line starts where the last ended: three lines of 14.5 stand at 0, 14.5 and 29, and
        // 43.5 is returned.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    const qreal text_height = lay_out(layout, width - margins.left() - margins.right());
    // Rounded up, so that 43.5 becomes 44 and the last line is not clipped.
    return static_cast<int>(std::ceil(text_height)) + margins.top() + margins.bottom();
}

QSize WrappedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    qreal widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, QFontMetricsF(font()).horizontalAdvance(line));
    const int width
        = std::min(static_cast<int>(std::ceil(widest)) + margins.left() + margins.right(), maximumWidth());
    return { width, heightForWidth(width) };
}

QSize WrappedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return { 0,
        static_cast<int>(std::ceil(QFontMetricsF(font()).height())) + margins.top() + margins.bottom() };
}

void WrappedLabel::paintEvent(QPaintEvent*)
{
    const QRect area = contentsRect();
    QTextLayout layout;
    const qreal text_height = lay_out(layout, area.width());
    qreal top = area.top();
    // The offset never drops below 0, so text taller than the area starts at its top and loses its
    // end, not its beginning.
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (area.height() - text_height) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, area.height() - text_height);
    QPainter painter(this);
    // Read from the palette, which is where set_text_colour puts a label's colour.
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

}  // namespace quillet::panel
