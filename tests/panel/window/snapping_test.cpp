/*
 * Moves a simulated chat window about and checks where the panel ends up: against the window's
 * right edge, level with its top. The tests change the window through the simulated desktop, then
 * either let the event loop run the panel's own timer or make single polls by hand. A polled
 * reading passes a filter against stray jumps and then a distance threshold before the panel
 * moves, so the number of polls between two moves matters. Both the filter's last reading and the
 * panel's position carry over from step to step within a test.
 */
#include "panel/window/snapping.h"

#include <QPushButton>
#include <QTest>

#include "panel/shell/header_bar.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;

// Must be the id that wechat_work_scene gives its main window, or the moves below would not reach
// the window the panel follows.
constexpr std::int64_t TARGET = 5101;

class SnappingTest : public PanelAppFixture {
protected:
    void SetUp() override { start(wechat_work_scene({ 100, 50, 800, 700 })); }

    void move_target(double x, double y, double width = 800, double height = 700) const
    {
        desktop->set_window_bounds(TARGET, { x, y, width, height });
    }
    QPoint panel() const { return app->window()->pos(); }
    // One poll by hand, so that a test decides exactly how many readings the filter gets.
    void tick() const { app->snapping().poll_snap(); }
};

TEST_F(SnappingTest, ThePollFollowsTheTargetWhenTheSceneMovesIt)
{
    // The target spans x from 100 to 100 + 800, so the panel starts at 900; after the move it
    // belongs at 160 + 800 = 960.
    ASSERT_EQ(panel(), QPoint(900, 50));
    move_target(160, 90);
    // The timer's own ticks, started 100 ms after start, bring it over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() == QPoint(960, 90); }));
    // Frame against frame: the decorations count into the panel's height as into the target's.
    EXPECT_EQ(app->window()->frameGeometry().size(), QSize(app->window()->frameGeometry().width(), 700));

    // Then position only: the height stays.
    move_target(160, 90, 800, 500);
    // The panel does not move this time, so the filter's last reading is the only sign that a poll
    // has seen the new height.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->snapping().filter().last()->height == 500; }));
    EXPECT_EQ(app->window()->frameGeometry().height(), 700);
}

// A height the agent set before the window manager framed the panel is not taken back.
TEST_F(SnappingTest, AHeightSetByHandBeforeTheFrameShowedStays)
{
    app->window()->resize(420, 650);
    move_target(160, 90);
    // Waiting for the move proves that a snap has taken place before the size is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() == QPoint(960, 90); }));
    EXPECT_EQ(app->window()->size(), QSize(420, 650));
}

TEST_F(SnappingTest, AStrayFarReadingIsDroppedAndARealJumpIsTrustedAtItsSecondReading)
{
    // A jump of 600 pixels seen once is held back, and the return to the old place leaves nothing
    // to follow.
    move_target(700, 50);
    tick();
    EXPECT_EQ(panel(), QPoint(900, 50));
    move_target(100, 50);
    tick();
    EXPECT_EQ(panel(), QPoint(900, 50));

    move_target(900, 100);
    tick();
    EXPECT_EQ(panel(), QPoint(900, 50));
    // Close to the held reading but not equal to it: that is enough to confirm the jump, and the
    // panel goes to 904 + 800 = 1704.
    move_target(904, 102);
    tick();
    EXPECT_EQ(panel(), QPoint(1704, 102));
}

TEST_F(SnappingTest, ThePanelMovesOnlyWhenFourPixelsOrMoreOutOfPlace)
{
    // The panel belongs at 900, 50. Three pixels off on either axis is left alone, four is
    // corrected.
    const struct {
        QPoint placed;
        QPoint after;
    } cases[] = {
        { { 897, 50 }, { 897, 50 } },
        { { 896, 50 }, { 900, 50 } },
        { { 900, 53 }, { 900, 53 } },
        { { 900, 46 }, { 900, 50 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.placed.x() << "," << c.placed.y());
        app->window()->move(c.placed);
        tick();
        EXPECT_EQ(panel(), c.after);
    }
}

TEST_F(SnappingTest, SnappingOffParksThePanelAndOnBringsItBack)
{
    QPushButton* button = app->header().snap_btn();
    EXPECT_EQ(button->text(), QStringLiteral("○ 固定"));

    button->click();
    EXPECT_FALSE(app->snapping().snap_enabled());
    EXPECT_EQ(button->text(), QStringLiteral("⊙ 跟随"));
    app->window()->move(30, 30);
    // The target moves while the panel is parked, so the later tick must use the new place, 150 +
    // 800 = 950, and not the one known before.
    move_target(150, 60);
    tick();
    EXPECT_EQ(panel(), QPoint(30, 30));

    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("○ 固定"));
    tick();
    EXPECT_EQ(panel(), QPoint(950, 60));
}

TEST_F(SnappingTest, AHiddenPanelIsNotMovedAndComesBackWhenShown)
{
    app->hide_window();
    move_target(150, 60);
    tick();
    EXPECT_EQ(panel(), QPoint(900, 50));

    app->show_window();
    tick();
    EXPECT_EQ(panel(), QPoint(950, 60));
}

TEST_F(SnappingTest, AWindowThatComesBackIsTrustedAtOnceWhereverItIs)
{
    // A poll must run while the window is gone, so that the panel notices the absence; the first
    // reading after it is then accepted alone, giving 20 + 800 = 820.
    desktop->set_window_on_screen(TARGET, false);
    tick();
    EXPECT_EQ(panel(), QPoint(900, 50));

    move_target(20, 20);
    desktop->set_window_on_screen(TARGET, true);
    tick();
    EXPECT_EQ(panel(), QPoint(820, 20));
}

TEST_F(SnappingTest, SnapNowTakesADirectReadingWithoutTheFilterOrTheThreshold)
{
    // A poll would hold this 900 pixel jump back as a first far reading, and would also leave a
    // panel that is only 2 pixels from 1800 where it is. The direct snap does neither, and its
    // reading becomes the filter's last one.
    move_target(1000, 300);
    app->window()->move(1802, 300);
    app->snapping().snap_now();
    EXPECT_EQ(panel(), QPoint(1800, 300));
    EXPECT_EQ(app->snapping().filter().last(), (Bounds { 1000, 300, 800, 700 }));
}

// A fixture of its own, because SnappingTest's SetUp would already have started the panel with the
// window on screen.
class SnappingWithoutTargetTest : public PanelAppFixture { };

TEST_F(SnappingWithoutTargetTest, APanelStartedWithoutATargetSnapsOnceTheWindowAppears)
{
    start(wechat_work_scene({ 100, 50, 800, 700 }).set("@/windows/0/on_screen", false));
    EXPECT_EQ(app->window()->size(), QSize(420, 600));

    desktop->set_window_on_screen(TARGET, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->window()->pos() == QPoint(900, 50); }));
}

}  // namespace
}  // namespace quillet::panel
