/*
 * Paints known text onto an image and measures how far a reading strays from it. Painting records
 * each line's ink box in the caller's vector, giving tests both the text and the place to compare
 * with. The error rate is an edit distance over code points, so a Chinese character weighs the
 * same as a Latin letter.
 */
#include "tesseract_test_pages.h"

#include <algorithm>
#include <numeric>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "common/text.h"

namespace quillet::platform::test_pages {

namespace {

QFont cjk_font(int pixel_size)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Noto Sans CJK SC") });
    font.setPixelSize(pixel_size);
    return font;
}

}  // namespace

void paint_lines(QImage& page, std::vector<PaintedLine>& lines)
{
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (PaintedLine& line : lines) {
        const QFont font = cjk_font(line.pixel_size);
        const QString text = QString::fromStdString(line.text);
        const QFontMetrics metrics(font);
        // drawText places the baseline, so the ascent is added to make top_left the top of the
        // line.
        const QPoint baseline = line.top_left + QPoint(0, metrics.ascent());
        painter.setFont(font);
        painter.setPen(line.ink);
        painter.drawText(baseline, text);
        line.box = metrics.tightBoundingRect(text).translated(baseline);
    }
}

QImage paint_page(QSize size, std::vector<PaintedLine>& lines, QColor ground)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(ground);
    paint_lines(page, lines);
    return page;
}

std::size_t edit_distance(std::string_view a, std::string_view b)
{
    const std::u32string x = text::code_points(a);
    const std::u32string y = text::code_points(b);
    std::vector<std::size_t> row(y.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= x.size(); ++i) {
        // One row serves for the whole table: diagonal keeps the previous row's value at j - 1,
        // which row[j - 1] has already overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[y.size()];
}

double character_error_rate(std::string_view expected, std::string_view actual)
{
    // At least 1, so an empty expected text does not divide by zero. Extra characters can push the
    // rate above 1.
    const std::size_t length = std::max<std::size_t>(text::length(expected), 1);
    return static_cast<double>(edit_distance(expected, actual)) / static_cast<double>(length);
}

}  // namespace quillet::platform::test_pages
