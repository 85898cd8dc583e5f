// Keys and clicks through XTest reach real windows on a real desktop.
#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

// Each test opens probe windows, sends synthetic events through X11Input and then polls for the
// result, because the server, the window manager and the probe react in their own time. The typing
// test first makes its window active and reads the text back from the probe's log file. The click
// test activates nothing itself and watches which window becomes active.
constexpr int KEY_A = 0;
constexpr int KEY_H = 4;
constexpr int KEY_I = 34;
constexpr int KEY_X = 7;
constexpr int KEY_1 = 18;
constexpr int KEY_SPACE = 49;
constexpr int KEY_DELETE = 51;
constexpr int KEY_RETURN = 36;

class X11InputTest : public X11DesktopTest {
protected:
    void press(platform::X11Input& input, int key, std::uint64_t flags = 0)
    {
        // Down and up carry the same flags, so one call is one complete keystroke and leaves the
        // key released for the next.
        input.post_key_event(key, true, flags);
        input.post_key_event(key, false, flags);
    }
};

TEST_F(X11InputTest, KeysArriveInTheActiveWindow)
{
    const ProbeWindow window = open_window("typing");
    ASSERT_TRUE(platform::X11Workspace(*x_).activate_application(window.pid));
    // Activation is only a request to the window manager. Keys sent before it takes effect could
    // land elsewhere.
    ASSERT_TRUE(wait_until([&] { return platform::active_window(*x_) == window.number; }));
    platform::X11Input input(*x_);
    ASSERT_TRUE(input.available());
    // The cases share one window and build on each other, so their order matters: "hi 1" loses its
    // last character and gains x, giving "hi x". Return moves "a" into the entered lines, so h
    // then shows as "a\nh".
    const struct {
        std::vector<std::pair<int, std::uint64_t>> keys;
        std::string log;
    } cases[] = {
        { { { KEY_H, 0 }, { KEY_I, 0 }, { KEY_SPACE, 0 }, { KEY_1, 0 } }, "hi 1" },
        { { { KEY_DELETE, 0 }, { KEY_X, 0 } }, "hi x" },
        // Command+A is Control+A: everything selected, then replaced.
        { { { KEY_A, platform::EVENT_FLAG_MASK_COMMAND }, { KEY_A, 0 } }, "a" },
        { { { KEY_RETURN, 0 }, { KEY_H, 0 } }, "a\nh" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        for (const auto& [key, flags] : c.keys)
            press(input, key, flags);
        EXPECT_TRUE(wait_until([&] { return log_of(window) == c.log; })) << "got \"" << log_of(window) << '"';
    }
}

TEST_F(X11InputTest, AClickActivatesTheWindowUnderThePointer)
{
    const ProbeWindow left = open_window("left");
    const ProbeWindow right = open_window("right");
    run_tool(QStringLiteral("wmctrl"),
        { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(left.number), QStringLiteral("-e"),
            QStringLiteral("0,0,0,400,300") });
    run_tool(QStringLiteral("wmctrl"),
        { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(right.number), QStringLiteral("-e"),
            QStringLiteral("0,800,0,400,300") });
    // A probe starts at x 200 and is 400 wide, so until this move is done a click at 1000 would
    // miss it. Afterwards the windows span 0 to 400 and 800 to 1200, with 200 and 1000 inside
    // them.
    ASSERT_TRUE(wait_until([&] { return client_geometry(right.number).x == 800; }));
    platform::X11Input input(*x_);
    const struct {
        const ProbeWindow& window;
        double x;
    } clicks[] = { { left, 200 }, { right, 1000 }, { left, 200 } };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.x);
        input.post_mouse_event(platform::MouseEventType::LeftMouseDown, { click.x, 200 });
        input.post_mouse_event(platform::MouseEventType::LeftMouseUp, { click.x, 200 });
        EXPECT_TRUE(wait_until([&] { return platform::active_window(*x_) == click.window.number; }));
    }
}

}  // namespace
}  // namespace quillet::testing
