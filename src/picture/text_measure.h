// Text measuring for composed pictures: the font, ink boxes anchored at the ascender line, and
// character-wise wrapping to a pixel width.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace quillet::picture {

// Font files tried first, in order; on machines without them a CJK face is found by family name.
inline constexpr const char* FONT_CANDIDATES[] = {
    "/System/Library/Fonts/PingFang.ttc",
    "/System/Library/Fonts/Hiragino Sans GB.ttc",
    "/System/Library/Fonts/Supplemental/Arial Unicode.ttf",
    "/System/Library/Fonts/Supplemental/Arial.ttf",
};

// The face of the first candidate file that loads, else a CJK face, at `pixel_size` pixels;
// glyphs that face lacks come from the colour emoji face.
QFont load_ui_font(int pixel_size);

// The ink box of `text` drawn with its anchor (left end of the ascender line) at the origin.
QRectF ink_box(const QFontMetricsF& metrics, const QString& text);

// Ink width of `text`, rounded to whole pixels.
int text_width(const QFontMetricsF& metrics, const QString& text);

// Ink height of one line; a line without ink (empty or blank) is as tall as a line of Chinese text.
int line_height(const QFontMetricsF& metrics, const QString& line);

// Paragraphs split at every line boundary, each filled one character at a time up to
// `max_width`; lines break between any two characters.
QStringList wrap_text_by_width(const QFontMetricsF& metrics, const QString& text, int max_width);

}  // namespace quillet::picture
