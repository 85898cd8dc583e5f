/*
 * Checks what the simulated desktop reports about windows, programs, folders, screens and the
 * mouse. A scene is built first, and then activation, termination, moving, hiding or dragging
 * changes it, with the new state read back at once. Window lists run from front to back, so
 * several tests pick a window by its position, which holds only for the scene and the activations
 * made before. Details the scene leaves out have to come back as missing values, not as defaults.
 */
#include <gtest/gtest.h>

#include "platform/sim/scene/scene_builder.h"
#include "support/temp_home.h"

namespace quillet::platform {
namespace {

// Keeps the order of the list. A window without a number becomes -1 instead of being dropped, so
// the other positions do not shift.
std::vector<std::int64_t> numbers(const std::vector<WindowDescription>& windows)
{
    std::vector<std::int64_t> out;
    for (const WindowDescription& window : windows)
        out.push_back(window.number.value_or(-1));
    return out;
}

// Finder behind a client with a floating pop-up, an input-method window on a high layer, and a
// minimised window that is not on screen.
SceneBuilder three_apps()
{
    // The last argument of window() is the layer, and leaving it out gives layer 0. "@" points
    // into the program added last, so "@/windows/2" is its third window, 5103. Finder is in front
    // at the start.
    SceneBuilder scene;
    scene.screen(1440, 900)
        .app("访达", "com.apple.finder", 380)
        .window(210, "下载", { 60, 420, 640, 380 })
        .app("企业微信", "com.tencent.WeWorkMac", 4101)
        .window(5101, "企业微信", { 120.5, 80, 900, 700 })
        .window(5102, std::nullopt, { 840, 96, 220, 72 }, 3)
        .window(5103, "会议", { 0, 0, 300, 200 })
        .set("@/windows/2/on_screen", false)
        .app("搜狗输入法", std::nullopt, 610)
        .window(330, std::nullopt, { 420, 690, 320, 40 }, 101);
    return scene;
}

TEST(WindowList, HigherLayersComeFirstThenTheFrontmostApplication)
{
    const auto desktop = three_apps().desktop();
    // Layers 101 and 3 come first whatever program owns them; within layer 0 Finder's 210 precedes
    // 5101 because Finder is in front.
    EXPECT_EQ(numbers(desktop->on_screen_windows()), (std::vector<std::int64_t> { 330, 5102, 210, 5101 }));

    EXPECT_TRUE(desktop->activate_application(4101));
    // Activation swaps only the two windows of layer 0 and does not lift 5101 above the higher
    // layers.
    EXPECT_EQ(numbers(desktop->on_screen_windows()), (std::vector<std::int64_t> { 330, 5102, 5101, 210 }));
    EXPECT_EQ(desktop->frontmost_pid(), 4101);

    EXPECT_TRUE(desktop->terminate_application(610));
    // A program that has quit cannot be activated, and its window has left the list.
    EXPECT_FALSE(desktop->activate_application(610));
    EXPECT_EQ(numbers(desktop->on_screen_windows()), (std::vector<std::int64_t> { 5102, 5101, 210 }));
}

TEST(WindowList, DescriptionsCarryOwnerLayerAndBoundsAsGiven)
{
    const auto desktop = three_apps().desktop();
    const auto windows = desktop->on_screen_windows();
    // Refers into the local list, which has to outlive it. The last window is 5101, as its program
    // is not in front.
    const WindowDescription& main = windows.back();
    EXPECT_EQ(main.owner_pid, 4101);
    EXPECT_EQ(main.owner_name, "企业微信");
    EXPECT_EQ(main.layer, 0);
    EXPECT_EQ(main.name, "企业微信");
    EXPECT_EQ(main.bounds, (WindowRect { 120.5, 80, 900, 700 }));
    EXPECT_EQ(windows.front().owner_name, "搜狗输入法");
}

TEST(WindowList, TitlesNeedScreenRecordingAndMissingKeysStayMissing)
{
    // The nullopt given as layer leaves the key out, unlike an omitted argument. The bounds are
    // then replaced by an object with X alone, so the other three sides are missing and not 0.
    auto scene = three_apps();
    scene.app("Tool", std::nullopt, 900)
        .window(901, "工具", { 0, 0, 10, 10 }, std::nullopt)
        .set("@/windows/0/bounds", { { "X", 5 } });
    const auto desktop = scene.desktop();
    const auto tool = desktop->on_screen_windows().back();
    EXPECT_FALSE(tool.layer.has_value());
    EXPECT_EQ(tool.bounds, (WindowRect { 5, std::nullopt, std::nullopt, std::nullopt }));

    // Without the permission the list still holds the windows, but none has a title, including
    // those the scene names.
    desktop->set_screen_recording_granted(false);
    for (const WindowDescription& window : desktop->on_screen_windows())
        EXPECT_FALSE(window.name.has_value()) << window.number.value_or(0);
}

TEST(WindowList, MovedAndHiddenWindowsShowAtOnce)
{
    const auto desktop = three_apps().desktop();
    // A negative, fractional position is kept as given, neither clamped to the screen nor rounded.
    EXPECT_TRUE(desktop->set_window_bounds(5101, { -1200.7, 80, 900, 700 }));
    EXPECT_TRUE(desktop->set_window_on_screen(210, false));
    const auto windows = desktop->on_screen_windows();
    EXPECT_EQ(numbers(windows), (std::vector<std::int64_t> { 330, 5102, 5101 }));
    EXPECT_EQ(windows.back().bounds->x, -1200.7);
    // An unknown window number is refused with false.
    EXPECT_FALSE(desktop->set_window_bounds(4242, {}));
}

TEST(Workspace, RunningApplicationsKeepSceneOrderAndMissingNames)
{
    SceneBuilder scene;
    scene.app("企业微信", "com.tencent.WeWorkMac", 4101)
        .app(std::nullopt, std::nullopt, 77)
        .app("凯沃", "cn.wovin.pc", 910);
    const auto desktop = scene.desktop();
    // Missing names stay nullopt, so they can be told from empty strings.
    const std::vector<RunningApplication> expected = { { "企业微信", "com.tencent.WeWorkMac", 4101 },
        { std::nullopt, std::nullopt, 77 }, { "凯沃", "cn.wovin.pc", 910 } };
    EXPECT_EQ(desktop->running_applications(), expected);
    desktop->terminate_application(77);
    EXPECT_EQ(desktop->running_applications().size(), 2u);
}

TEST(Workspace, SceneFoldersAreListedAsGivenAndOthersFromTheDisk)
{
    const quillet::testing::TempHome home;
    // Writing a file below b.app makes b.app a folder; the listing shows that folder itself and
    // not its contents.
    home.write("Apps/b.app/Contents", "");
    home.write("Apps/a.txt", "");
    const auto desktop = SceneBuilder().installed("/Applications", { "企业微信.app", "Foo.APP" }).desktop();

    // A trailing slash still finds the scene's folder. Its entries keep the scene's order and the
    // capitals of "Foo.APP".
    EXPECT_TRUE(desktop->is_directory("/Applications/"));
    EXPECT_EQ(
        desktop->list_directory("/Applications"), (std::vector<std::string> { "企业微信.app", "Foo.APP" }));
    const std::string real = (home.root() / "Apps").string();
    EXPECT_TRUE(desktop->is_directory(real));
    EXPECT_EQ(desktop->list_directory(real), (std::vector<std::string> { "a.txt", "b.app" }));
    EXPECT_FALSE(desktop->is_directory(real + "/a.txt"));
    // A folder that does not exist gives nullopt, which differs from an empty list.
    EXPECT_EQ(desktop->list_directory(real + "/missing"), std::nullopt);
}

TEST(Screens, TheMouseLocationIsFlippedToTheBottomLeftOrigin)
{
    auto scene = three_apps();
    scene.set("/mouse", { { "x", 300 }, { "y", 110 } });
    const auto desktop = scene.desktop();
    EXPECT_EQ(desktop->screens(), (std::vector<RectF> { { 0, 0, 1440, 900 } }));
    // The scene counts y from the top and the mouse location from the bottom: 900 - 110 = 790.
    EXPECT_EQ(desktop->mouse_location(), (PointF { 300, 790 }));
}

TEST(UserMouse, DraggingATitleBarMovesTheWindowAndReachesTheMonitors)
{
    const auto desktop = three_apps().desktop();
    std::vector<std::pair<MouseEventType, PointF>> seen;
    // The monitor is given only the event type and asks for the location itself, so the location
    // has to be up to date when it is called.
    const auto handle = desktop->add_global_mouse_monitor(
        [&](MouseEventType type) { seen.emplace_back(type, desktop->mouse_location()); });
    ASSERT_TRUE(handle.has_value());

    desktop->user_mouse(MouseEventType::LeftMouseDown, { 300, 110 });
    desktop->user_mouse(MouseEventType::LeftMouseDragged, { 450, 300 });
    desktop->user_mouse(MouseEventType::LeftMouseUp, { 450, 300 });
    // The drag moves by (150, 190), so the corner goes from (120.5, 80) to (270.5, 270). Index 2
    // is 5101, because the press also brought its program to the front.
    EXPECT_EQ(desktop->on_screen_windows().at(2).bounds, (WindowRect { 270.5, 270, 900, 700 }));
    EXPECT_EQ(desktop->frontmost_pid(), 4101);
    ASSERT_EQ(seen.size(), 3u);
    // The monitor sees the flipped location: 900 - 300 = 600.
    EXPECT_EQ(seen[1], std::make_pair(MouseEventType::LeftMouseDragged, PointF { 450, 600 }));

    // Below the title bar a drag selects rather than moves.
    desktop->remove_monitor(*handle);
    // The window's top edge is now at 270, so this press lies 230 points below it, outside the
    // title bar. The removed monitor does not hear these events, and the count stays 3.
    desktop->user_mouse(MouseEventType::LeftMouseDown, { 500, 500 });
    desktop->user_mouse(MouseEventType::LeftMouseDragged, { 600, 600 });
    EXPECT_EQ(desktop->on_screen_windows().at(2).bounds, (WindowRect { 270.5, 270, 900, 700 }));
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace quillet::platform
