// Keys and clicks through XTest reach real windows on a real desktop.
#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

class X11InputTest : public X11DesktopTest {
protected:
    void press(platform::X11Input& input, platform::Key key, platform::Modifiers modifiers = {})
    {
        // The release carries the same modifiers as the press, so the pair describes one complete
        // chord.
        input.post_key_event(key, true, modifiers);
        input.post_key_event(key, false, modifiers);
    }
};

TEST_F(X11InputTest, KeysArriveInTheActiveWindow)
{
    const ProbeWindow window = open_window("typing");
    ASSERT_TRUE(platform::X11Workspace(*x_).activate_application(window.pid));
    // Keys go to whichever window has the focus, so typing starts only once the manager reports
    // this one as active.
    ASSERT_TRUE(wait_until([&] { return platform::active_window(*x_) == window.number; }));
    platform::X11Input input(*x_);
    ASSERT_TRUE(input.available());
    using platform::Key;
    constexpr platform::Modifiers NONE;
    constexpr platform::Modifiers PRIMARY = platform::Modifier::Primary;
    // The cases share one window and build on each other, so their order matters: "ava" is
    // selected and replaced by "v", then Return ends that line and "a" starts the next, giving
    // "v\na".
    const struct {
        std::vector<std::pair<Key, platform::Modifiers>> keys;
        std::string log;
    } cases[] = {
        { { { Key::A, NONE }, { Key::V, NONE }, { Key::A, NONE } }, "ava" },
        // Primary+A is Control+A: everything selected, then replaced.
        { { { Key::A, PRIMARY }, { Key::V, NONE } }, "v" },
        { { { Key::Return, NONE }, { Key::A, NONE } }, "v\na" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        for (const auto& [key, modifiers] : c.keys)
            press(input, key, modifiers);
        // The probe handles its keys in another process and rewrites its log after each change, so
        // the file is read until it matches; on failure the last content is printed.
        EXPECT_TRUE(wait_until([&] { return log_of(window) == c.log; })) << "got \"" << log_of(window) << '"';
    }
}

TEST_F(X11InputTest, AClickActivatesTheWindowUnderThePointer)
{
    const ProbeWindow left = open_window("left");
    const ProbeWindow right = open_window("right");
    // The numbers are gravity, x, y, width and height. The left window starts at 0 and the right
    // one at 800, each 400 wide, so clicks at 200 and 1000 fall well inside them.
    run_tool(QStringLiteral("wmctrl"),
        { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(left.number), QStringLiteral("-e"),
            QStringLiteral("0,0,0,400,300") });
    run_tool(QStringLiteral("wmctrl"),
        { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(right.number), QStringLiteral("-e"),
            QStringLiteral("0,800,0,400,300") });
    // The tool only asks the window manager to move the window, so the new place is awaited before
    // any click.
    ASSERT_TRUE(wait_until([&] { return client_geometry(right.number).x == 800; }));
    platform::X11Input input(*x_);
    // Going back to the left window makes activation move in both directions, whichever window was
    // active at the start.
    const struct {
        const ProbeWindow& window;
        double x;
    } clicks[] = { { left, 200 }, { right, 1000 }, { left, 200 } };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.x);
        input.post_mouse_event(platform::MouseEventType::LeftMouseDown, { click.x, 200 });
        input.post_mouse_event(platform::MouseEventType::LeftMouseUp, { click.x, 200 });
        // Each activation must show before the next click is posted, or a late one could be taken
        // for the result of another.
        EXPECT_TRUE(wait_until([&] { return platform::active_window(*x_) == click.window.number; }));
    }
}

}  // namespace
}  // namespace quillet::testing
