#include "picture/text_measure.h"

#include <cmath>
#include <mutex>

#include <QFile>
#include <QFontDatabase>

namespace quillet::picture {

namespace {

// Family names asked for when none of the candidate files is present; fontconfig resolves them.
const QStringList FALLBACK_FAMILIES { QStringLiteral("PingFang SC"), QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Noto Sans CJK"), QStringLiteral("WenQuanYi Micro Hei") };
// Asked for last, for the glyphs the text faces lack: emoji in colour rather than as empty boxes.
const QString EMOJI_FAMILY = QStringLiteral("Noto Color Emoji");
// A line of Chinese text, whose height a line without ink is given.
const QString FULL_LINE_SAMPLE = QStringLiteral("国");

// The family of the first candidate file that loads; registered once per process.
QString candidate_family()
{
    static std::once_flag once;
    static QString family;
    std::call_once(once, [] {
        for (const char* file : FONT_CANDIDATES) {
            const QString path = QString::fromUtf8(file);
            if (!QFile::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty()) {
                family = families.first();
                return;
            }
        }
    });
    return family;
}

bool is_line_boundary(char32_t c)
{
    switch (c) {
    case U'\n':
    case U'\r':
    case U'\v':
    case U'\f':
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Paragraphs at line boundaries; "\r\n" is one boundary and a final boundary opens nothing.
QStringList split_paragraphs(const QString& text)
{
    QStringList paragraphs;
    QString current;
    const QList<uint> cps = text.toUcs4();
    for (qsizetype i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (!is_line_boundary(c)) {
            current += QString::fromUcs4(&c, 1);
            continue;
        }
        paragraphs << current;
        current.clear();
        if (c == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n')
            ++i;
    }
    if (!current.isEmpty() || paragraphs.isEmpty())
        paragraphs << current;
    return paragraphs;
}

}  // namespace

QFont load_ui_font(int pixel_size)
{
    QFont font;
    const QString family = candidate_family();
    QStringList families = family.isEmpty() ? FALLBACK_FAMILIES : QStringList { family };
    families << EMOJI_FAMILY;
    font.setFamilies(families);
    font.setPixelSize(pixel_size);
    return font;
}

QRectF ink_box(const QFontMetricsF& metrics, const QString& text)
{
    // tightBoundingRect is relative to the baseline; move it to the ascender line.
    return metrics.tightBoundingRect(text).translated(0, metrics.ascent());
}

int text_width(const QFontMetricsF& metrics, const QString& text)
{
    return static_cast<int>(std::lround(ink_box(metrics, text).width()));
}

int line_height(const QFontMetricsF& metrics, const QString& line)
{
    // A blank has next to no ink: measured as itself, an empty line would shrink to a sliver.
    const QRectF box = ink_box(metrics, line.trimmed().isEmpty() ? FULL_LINE_SAMPLE : line);
    return static_cast<int>(std::lround(box.bottom()) - std::lround(box.top()));
}

QStringList wrap_text_by_width(const QFontMetricsF& metrics, const QString& text, int max_width)
{
    QStringList lines;
    for (const QString& paragraph : split_paragraphs(text)) {
        QString current;
        for (const uint cp : paragraph.toUcs4()) {
            const char32_t c = cp;
            const QString ch = QString::fromUcs4(&c, 1);
            if (!current.isEmpty() && text_width(metrics, current + ch) > max_width) {
                lines << current;
                current = ch;
            } else {
                current += ch;
            }
        }
        lines << current;
    }
    return lines;
}

}  // namespace quillet::picture
