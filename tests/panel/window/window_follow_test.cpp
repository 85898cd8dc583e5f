/*
 * Covers following a window while the user drags it, in three steps: the geometry on its own, the
 * controller fed with simulated mouse events, and a whole panel with the feature switched by an
 * environment variable. A press starts a session when it lies in the band at the top of the target
 * and the frontmost ordinary window there belongs to the target. Each drag event then yields a
 * predicted rectangle, and the mouse up ends the session, after which the panel takes one direct
 * reading. The variable belongs to the whole process, so tests that set it also clear it.
 */
#include "panel/window/window_follow.h"

#include <QTest>

#include "panel/support/panel_app_fixture.h"
#include "panel/window/snapping.h"

namespace quillet::panel {
namespace {

using platform::MouseEventType;
using platform::PointF;
using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;

TEST(DragGeometry, TheBandIsTheTopOfTheWindowEdgesIncluded)
{
    const Bounds target { 200, 100, 500, 400 };
    // Lower than the band is deep, so the band stops at the window's own bottom edge, 150.
    const Bounds short_target { 200, 100, 500, 50 };
    // For the tall window the band runs from y 100 to 180 and from x 200 to 700, both ends
    // included: 180 and 700 count, 181 and 700.5 do not.
    const struct {
        PointF mouse;
        Bounds window;
        bool in;
    } cases[] = {
        { { 300, 110 }, target, true },
        { { 300, 180 }, target, true },
        { { 300, 181 }, target, false },
        { { 300, 99 }, target, false },
        { { 200, 100 }, target, true },
        { { 700, 100 }, target, true },
        { { 199.5, 120 }, target, false },
        { { 700.5, 120 }, target, false },
        { { 300, 150 }, short_target, true },
        { { 300, 151 }, short_target, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mouse.x << "," << c.mouse.y << " height " << c.window.height);
        EXPECT_EQ(in_drag_band(c.mouse, c.window), c.in);
    }
}

TEST(DragGeometry, ASessionPredictsTheWindowFromTheMouseTruncatingTowardZero)
{
    // The press lies 100 px right of and 10 px below the window's corner, and the session keeps
    // that offset: a mouse at 450,300 puts the corner at 350,290.
    const DragSession session({ 300, 110 }, { 200, 100, 500, 400 });
    EXPECT_EQ(session.target_bounds_for({ 450, 300 }), (Bounds { 350, 290, 500, 400 }));
    EXPECT_EQ(session.target_bounds_for({ -0.7, 9.9 }), (Bounds { -100, -0, 500, 400 }));
    // The final coordinate is truncated, not the mouse position: 0.3 - 100 = -99.7 gives -99,
    // where rounding down would give -100, and 10.6 - 10 = 0.6 gives 0.
    EXPECT_EQ(session.target_bounds_for({ 0.3, 10.6 }), (Bounds { -99, 0, 500, 400 }));
}

TEST(DragGeometry, TheSwitchTakesOnlyItsFourWords)
{
    // Case and surrounding spaces do not matter, but the word must match as a whole: " ON "
    // switches the feature on, "enabled" does not.
    const struct {
        const char* value;
        bool on;
    } cases[] = { { nullptr, false }, { "1", true }, { " ON ", true }, { "yes", true }, { "True", true },
        { "0", false }, { "off", false }, { "", false }, { "enabled", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            qputenv(DRAG_FOLLOW_ENV, c.value);
        else
            qunsetenv(DRAG_FOLLOW_ENV);
        // The answer changes within one process, so the variable has to be read at each call and
        // not remembered from the first.
        EXPECT_EQ(drag_follow_enabled(), c.on);
    }
    qunsetenv(DRAG_FOLLOW_ENV);
}

TEST(DragGeometry, TheOwnerIsTheFrontmostOrdinaryWindowAtThePoint)
{
    // Windows are listed from front to back. The notes window comes before the target and covers
    // its right part, x 600 to 700, so 650,110 belongs to the notes although it also lies inside
    // the target.
    SceneBuilder()
        .screen(1440, 900)
        .app("输入法", "com.example.ime", 10)
        .window(1, "", { 250, 100, 100, 40 }, 3)
        .app("备忘录", "com.apple.Notes", 11)
        .window(2, "备忘录", { 600, 100, 300, 300 })
        .app("企业微信", "com.tencent.WeWorkMac", 12)
        .window(3, "企业微信", { 200, 100, 500, 400 })
        .app(std::nullopt, std::nullopt, 13)
        .window(4, "", { 1000, 600, 100, 100 })
        .install();
    // No window and a window without an owner name give the same empty result, so a caller cannot
    // tell the two apart.
    const struct {
        PointF point;
        std::optional<std::string> owner;
    } cases[] = {
        { { 300, 110 }, "企业微信" },  // the floating window above is skipped
        { { 650, 110 }, "备忘录" },
        { { 900, 400 }, "备忘录" },  // edges included
        { { 1050, 650 }, std::nullopt },  // a window without an owner name
        { { 1300, 50 }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(owner_at_point(c.point.x, c.point.y), c.owner);
    }
}

class DragFollowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The notes window lies in front of the target's band on the right.
        desktop = SceneBuilder()
                      .screen(1440, 900)
                      .app("备忘录", "com.apple.Notes", 11)
                      .window(2, "备忘录", { 600, 100, 300, 300 })
                      .app("企业微信", "com.tencent.WeWorkMac", 12)
                      .window(3, "企业微信", { 200, 100, 500, 400 })
                      .install();
        // The callbacks supply the target's rectangle and the owner names that count as the
        // target, then receive each predicted rectangle and the end of a drag. The rectangle is
        // fixed, so the predictions can come only from the mouse.
        controller = std::make_unique<DragFollowController>(
            [] {
                return std::optional<Bounds>({ 200, 100, 500, 400 });
            },
            [] {
                return std::vector<std::string> { "企业微信", "WeCom" };
            },
            [this](const Bounds& predicted) { moves.push_back(predicted); }, [this] { ++ends; });
        ASSERT_TRUE(controller->start());
    }

    std::shared_ptr<platform::SimulatedDesktop> desktop;
    std::unique_ptr<DragFollowController> controller;
    std::vector<Bounds> moves;
    int ends = 0;
};

TEST_F(DragFollowControllerTest, ADragFromTheBandIsPredictedAndEndsAtTheMouseUp)
{
    desktop->user_mouse(MouseEventType::LeftMouseDown, { 300, 110 });
    EXPECT_TRUE(controller->dragging());
    desktop->user_mouse(MouseEventType::LeftMouseDragged, { 450, 300 });
    desktop->user_mouse(MouseEventType::LeftMouseDragged, { 460, 305 });
    desktop->user_mouse(MouseEventType::LeftMouseUp, { 460, 305 });

    // The mouse up carries a position too but adds no third rectangle. The second one follows from
    // the same offset as the first: 460 - 100 = 360 and 305 - 10 = 295.
    EXPECT_EQ(moves, (std::vector<Bounds> { { 350, 290, 500, 400 }, { 360, 295, 500, 400 } }));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(controller->dragging());
}

TEST_F(DragFollowControllerTest, PressesThatStartNoDragCallNothing)
{
    const struct {
        const char* name;
        PointF press;
    } cases[] = {
        // First: a press on the target brings it in front of the notes.
        { "another application's window over the band", { 650, 110 } },
        { "below the band", { 300, 181 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->user_mouse(MouseEventType::LeftMouseDown, c.press);
        EXPECT_FALSE(controller->dragging());
        // Without a session the drag and the release must pass unnoticed, even though the same
        // events would move and end a running one.
        desktop->user_mouse(MouseEventType::LeftMouseDragged, { 10, 10 });
        desktop->user_mouse(MouseEventType::LeftMouseUp, { 10, 10 });
    }
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(ends, 0);
}

TEST_F(DragFollowControllerTest, AStoppedControllerHearsNothing)
{
    // The press that follows is the one that starts a drag in the first test, so only the stop can
    // explain the silence.
    controller->stop();
    desktop->user_mouse(MouseEventType::LeftMouseDown, { 300, 110 });
    EXPECT_FALSE(controller->dragging());
    EXPECT_TRUE(moves.empty());
}

class DragFollowPanelTest : public PanelAppFixture {
protected:
    void TearDown() override
    {
        qunsetenv(DRAG_FOLLOW_ENV);
        PanelAppFixture::TearDown();
    }

    void start_panel(const char* setting)
    {
        // Null leaves the variable as it is instead of clearing it, so it means unset only if
        // nothing has set it before; a loop over settings has to try null first.
        if (setting)
            qputenv(DRAG_FOLLOW_ENV, setting);
        start(wechat_work_scene({ 200, 100, 500, 400 }));
        // Startup continues in the event loop after start returns, so the tests wait until the
        // polling step has run.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return app->ran_startup_steps().contains(QStringLiteral("snap_poll")); }));
    }

    Snapping& snapping() const { return app->snapping(); }
    QPoint panel() const { return app->window()->pos(); }
};

TEST_F(DragFollowPanelTest, ATrackedDragMovesThePanelEvery8MsAndEndsWithOneDirectSnap)
{
    start_panel("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapping().drag_follow_running(); }));

    desktop->user_mouse(MouseEventType::LeftMouseDown, { 300, 110 });
    desktop->user_mouse(MouseEventType::LeftMouseDragged, { 450, 300 });
    // Predicted corner 350,290 plus the width of 500 puts the panel at 850,290.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() == QPoint(850, 290); }));
    EXPECT_EQ(snapping().poll_interval(), DRAG_POLL_MS);

    desktop->user_mouse(MouseEventType::LeftMouseDragged, { 470, 310 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() == QPoint(870, 300); }));

    // The system leaves the window somewhere else than predicted: the end snaps to where it is,
    // unfiltered, although that is far from the last trusted reading.
    desktop->user_mouse(MouseEventType::LeftMouseUp, { 470, 310 });
    // Changed before the event loop runs again, so a reading taken from the loop finds x 900 and
    // not the predicted 370.
    desktop->set_window_bounds(5101, { 900, 0, 500, 400 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() == QPoint(1400, 0); }));
    EXPECT_EQ(snapping().filter().last(), (Bounds { 900, 0, 500, 400 }));
    EXPECT_EQ(snapping().poll_interval(), SNAP_POLL_MS);
}

TEST_F(DragFollowPanelTest, WithoutTheSwitchNoMonitorIsInstalledAndThePollStaysAt100Ms)
{
    // The cast gives all three entries one type; a bare nullptr beside string literals would leave
    // the list's element type undeducible.
    for (const char* setting : { static_cast<const char*>(nullptr), "0", "off" }) {
        SCOPED_TRACE(setting ? setting : "(unset)");
        start_panel(setting);
        // Waits out the start delay, since a monitor missing before then would prove nothing.
        QTest::qWait(DRAG_FOLLOW_START_MS);
        EXPECT_FALSE(snapping().drag_follow_running());

        desktop->user_mouse(MouseEventType::LeftMouseDown, { 300, 110 });
        desktop->user_mouse(MouseEventType::LeftMouseDragged, { 450, 300 });
        // The simulated drag moves the window itself to 350,290. That is less than 300 px on
        // either axis, so a single ordinary reading is trusted.
        snapping().poll_snap();
        EXPECT_EQ(snapping().poll_interval(), SNAP_POLL_MS);
        EXPECT_EQ(panel(), QPoint(850, 290));  // the poll's own reading follows
        desktop->user_mouse(MouseEventType::LeftMouseUp, { 450, 300 });
        // The old panel goes before the next round replaces the desktop under it.
        app.reset();
    }
}

}  // namespace
}  // namespace quillet::panel
