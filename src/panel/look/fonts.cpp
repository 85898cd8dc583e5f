#include "panel/look/fonts.h"

#include <QApplication>
#include <QStringList>

#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

// Where "PingFang SC" is missing (every Linux desktop) Chinese text still needs a CJK face.
constexpr QLatin1StringView CJK_FALLBACK { "Noto Sans CJK SC" };

// The panel's sizes are laid out in logical pixels on a desktop where a point is one logical
// pixel; at 96 dpi a point draws a third larger and text would no longer fit its 30-px rows.
// So a size given in points is drawn at that many pixels.
QFont sized(QFont font, qreal point_size, bool bold)
{
    font.setPixelSize(qMax(1, qRound(point_size)));
    font.setBold(bold);
    return font;
}

}  // namespace

QFont panel_font(qreal point_size, bool bold)
{
    QFont font;
    font.setFamilies({ QString(FONT_FAMILY), QString(CJK_FALLBACK) });
    return sized(font, point_size, bold);
}

QFont system_font(qreal point_size, bool bold)
{
    return sized(QApplication::font(), point_size, bold);
}

}  // namespace quillet::panel
