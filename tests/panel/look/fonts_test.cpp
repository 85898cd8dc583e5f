#include "panel/look/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

TEST(PanelFont, AsksForPingFangFirstAndDrawsChineseWithAnInstalledFace)
{
    const QFont font = panel_font(12, true);
    ASSERT_FALSE(font.families().isEmpty());
    EXPECT_EQ(font.families().front(), QStringLiteral("PingFang SC"));
    EXPECT_EQ(font.pixelSize(), 12);  // a point of the layout is one logical pixel
    EXPECT_TRUE(font.bold());
    // Without PingFang the fallback must still hold the glyphs of the panel's texts.
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'话'));
}

}  // namespace
}  // namespace quillet::panel
