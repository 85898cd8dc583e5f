// Pages of known text for the recogniser's tests and benchmark: lines painted with the program's
// CJK face on white, and how far a reading is from the painted text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QRect>

namespace quillet::platform::test_pages {

struct PaintedLine {
    std::string text;
    QPoint top_left;
    int pixel_size = 16;
    QColor ink = Qt::black;
    QRect box = {};  // filled in by paint_page: the ink's tight box
};

// The lines painted in Noto Sans CJK SC over what the page already shows.
void paint_lines(QImage& page, std::vector<PaintedLine>& lines);
// A plain page with the lines painted on it.
QImage paint_page(QSize size, std::vector<PaintedLine>& lines, QColor ground = Qt::white);

// Levenshtein distance in code points.
std::size_t edit_distance(std::string_view a, std::string_view b);
// edit_distance / the expected text's length in code points.
double character_error_rate(std::string_view expected, std::string_view actual);

}  // namespace quillet::platform::test_pages
