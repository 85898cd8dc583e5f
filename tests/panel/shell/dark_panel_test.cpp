/*
 * Starts the whole panel in the dark appearance and judges it by its pixels. Each check grabs the
 * window as a picture, then either counts pixels still painted in a light ground or reads the
 * colour at one point of a named widget. The appearance is set before the panel is built and set
 * back to light once the test is over.
 */
#include <set>

#include <QColor>
#include <QImage>
#include <QRgb>
#include <QTest>

#include "panel/look/appearance.h"
#include "panel/look/palette.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelAppFixture;

class DarkPanelTest : public PanelAppFixture {
protected:
    void SetUp() override { use_appearance(Appearance::dark); }
    // The fixture takes its part down first, and then light is put back, so a later test in the
    // same process does not begin in the dark palette.
    void TearDown() override
    {
        PanelAppFixture::TearDown();
        use_appearance(Appearance::light);
    }

    QImage picture() const { return app->window()->grab().toImage(); }

    // The point is in the widget's own coordinates and is mapped to the window's. If visible()
    // finds no widget the result is an invalid QColor, which equals no palette colour, so the
    // caller's comparison fails.
    QColor colour_in(const QString& name, QPoint at) const
    {
        QWidget* widget = visible(name);
        if (!widget)
            return {};
        return picture().pixelColor(widget->mapTo(app->window(), at));
    }
};

// How many pixels of the picture are one of the light appearance's grounds.
int light_ground_pixels(const QImage& image)
{
    const std::set<QRgb> light { QColor(APP_BG.light()).rgb(), QColor(SURFACE.light()).rgb(),
        QColor(PILL_BG.light()).rgb(), QColor(BORDER.light()).rgb(), QColor(ACCENT_SOFT.light()).rgb() };
    int count = 0;
    // QColor::rgb() gives an opaque value, so the alpha byte of each pixel is forced to FF before
    // the look-up; otherwise a light pixel with another alpha would go uncounted.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += light.count(image.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    return count;
}

TEST_F(DarkPanelTest, BothViewsAreDrawnInTheDarkPaletteStyleSheetsIncluded)
{
    start(wechat_work_scene());
    settle_status();
    app->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));

    EXPECT_EQ(light_ground_pixels(picture()), 0) << "the draft view";
    EXPECT_EQ(colour_in(QStringLiteral("header_bar"), QPoint(200, 2)), QColor(HEADER_BG.dark()));
    EXPECT_EQ(colour_in(QStringLiteral("primary_button"), QPoint(6, 10)), QColor(PRIMARY.dark()));

    app->switch_mode(QStringLiteral("phrases"));
    QCoreApplication::processEvents();
    EXPECT_EQ(light_ground_pixels(picture()), 0) << "the phrase view";
    // The search field and the card list keep their style sheets.
    QWidget* search = visible(QStringLiteral("phrase_search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(
        colour_in(QStringLiteral("phrase_search"), QPoint(search->width() - 8, 15)), QColor(SURFACE.dark()));
    EXPECT_EQ(colour_in(QStringLiteral("send_custom"), QPoint(6, 18)), QColor(PRIMARY.dark()));
}

}  // namespace
}  // namespace quillet::panel
