#include "panel/fonts.h"

#include <QApplication>
#include <QStringList>

#include "panel/palette.h"

namespace quillet::panel {

namespace {

// Where "PingFang SC" is missing (every Linux desktop) Chinese text still needs a CJK face.
constexpr QLatin1StringView CJK_FALLBACK { "Noto Sans CJK SC" };

QFont sized(QFont font, qreal point_size, bool bold)
{
    font.setPointSizeF(point_size);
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
