// The window list on a real desktop: what it says of a window, its order and its frame.
#include <algorithm>

#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_window_list.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quillet::testing {
namespace {

using platform::WindowRect;

// These tests change real windows through wmctrl, Xlib or X11Workspace and then compare the window
// list, the active window and the application list with the outcome. The fixture adds two
// yardsticks: a frame computed from xwininfo and xprop rather than from the code under test, and a
// stacking comparison taken from the list's order. Where a change passes through another process
// the checks poll, while facts already settled by open_window are compared once.
class X11WindowListTest : public X11DesktopTest {
protected:
    // Where the frame should be: the client area widened by the decorations.
    WindowRect expected_frame(platform::XId number) const
    {
        // With a client area at x 300, 500 wide, and borders of 1 on both sides, the frame starts
        // at 299 and is 502 wide.
        const ClientGeometry g = client_geometry(number);
        return { double(g.x - g.left), double(g.y - g.top), double(g.width + g.left + g.right),
            double(g.height + g.top + g.bottom) };
    }

    // Window numbers of the list, front to back.
    std::vector<platform::XId> order()
    {
        std::vector<platform::XId> numbers;
        // An entry without a number is kept as 0, so the positions of the others stay true to the
        // list.
        for (const auto& description : platform::on_screen_windows(*x_))
            numbers.push_back(static_cast<platform::XId>(description.number.value_or(0)));
        return numbers;
    }

    bool in_front_of(platform::XId front, platform::XId back)
    {
        const auto numbers = order();
        const auto f = std::find(numbers.begin(), numbers.end(), front);
        const auto b = std::find(numbers.begin(), numbers.end(), back);
        // Both windows must be listed: a missing one would be found at end(), and the position
        // comparison alone could then pass wrongly. The smaller position is nearer the front.
        return f != numbers.end() && b != numbers.end() && f < b;
    }
};

TEST_F(X11WindowListTest, DescribesAStartedWindowWithItsProcessTitleAndFrame)
{
    const ProbeWindow window = open_window("报价单 – probe");
    const auto description = listed(window.number);
    // The lines below dereference the entry, so the test has to stop here when the window is not
    // listed.
    ASSERT_TRUE(description);
    EXPECT_EQ(description->owner_pid, window.pid);
    EXPECT_EQ(description->owner_name, "x11_probe");
    EXPECT_EQ(description->name, "报价单 – probe");
    EXPECT_EQ(description->layer, 0);
    const ClientGeometry client = client_geometry(window.number);
    // With no decoration the frame and the client area would be equal, and the bounds check below
    // could not tell one from the other.
    EXPECT_GT(client.top, 0) << "openbox decorates its windows: the frame must be counted";
    EXPECT_EQ(description->bounds, expected_frame(window.number));
}

// Older programs name their windows with WM_NAME alone, in Latin-1 (STRING) or UTF-8.
TEST_F(X11WindowListTest, LegacyTitlesAreReadInTheirEncoding)
{
    const ProbeWindow window = open_window("modern title");
    Display* display = x_->display();
    // The probe's toolkit sets the modern title property too. It has to go, so that WM_NAME is the
    // one source left for the title.
    XDeleteProperty(display, window.number, x_->atom("_NET_WM_NAME"));
    const struct {
        const char* type;
        std::string stored;
        const char* title;
    } cases[]
        = { { "STRING", "Caf\xe9 No\xebl", "Café Noël" }, { "UTF8_STRING", "报价单 Café", "报价单 Café" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Format 8 makes the length a count of bytes: the Latin-1 text is 9 bytes long, while the
        // same title in UTF-8 takes 11. Replace mode drops the earlier case's value together with
        // its type.
        XChangeProperty(display, window.number, XA_WM_NAME, x_->atom(c.type), 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(c.stored.data()), static_cast<int>(c.stored.size()));
        // Xlib buffers requests, so the change is pushed out to the server before the polling
        // starts.
        XFlush(display);
        EXPECT_TRUE(wait_until([&] { return listed(window.number)->name == c.title; }))
            << "listed as " << listed(window.number)->name.value_or("(none)");
    }
}

// A window that is gone by the time it is asked about answers nothing, and the connection goes on.
TEST_F(X11WindowListTest, AWindowThatIsGoneAnswersNothing)
{
    const ProbeWindow window = open_window("still here");
    constexpr platform::XId NEVER_MADE = 0x3fffffe;
    // The dead id stands on both sides of the live one, so the answers must stay in step with the
    // request: a failed lookup may neither shift the next answer nor spoil it.
    EXPECT_EQ(platform::window_pids(*x_, { NEVER_MADE, window.number, NEVER_MADE }),
        (std::vector<std::optional<std::int64_t>> { std::nullopt, window.pid, std::nullopt }));
    EXPECT_TRUE(x_->items(NEVER_MADE, "_NET_WM_STATE", "ATOM").empty());
    // Asking for the live window again shows that the failed requests before it did not end the
    // connection.
    EXPECT_EQ(platform::window_pid(*x_, window.number), window.pid);
}

TEST_F(X11WindowListTest, BoundsFollowTheWindowWhenItIsMovedAndResized)
{
    const ProbeWindow window = open_window("moving");
    const struct {
        int x, y, width, height;
    } moves[] = { { 300, 250, 500, 350 }, { 40, 600, 320, 200 } };
    for (const auto& move : moves) {
        SCOPED_TRACE(
            ::testing::Message() << move.x << "," << move.y << " " << move.width << "x" << move.height);
        run_tool(QStringLiteral("wmctrl"),
            { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(window.number),
                QStringLiteral("-e"),
                QStringLiteral("0,%1,%2,%3,%4").arg(move.x).arg(move.y).arg(move.width).arg(move.height) });
        // The window keeps its gravity: the position given is that of its own area.
        ASSERT_TRUE(wait_until([&] {
            // Each poll runs the tools afresh. Waiting for all four values means the list is
            // compared only after both the move and the resize have been applied.
            const ClientGeometry client = client_geometry(window.number);
            return client.x == move.x && client.y == move.y && client.width == move.width
                && client.height == move.height;
        })) << "the window manager did not move the window";
        // The expected frame is also measured again on each poll, so both sides of the comparison
        // describe the window at nearly the same moment.
        EXPECT_TRUE(
            wait_until([&] { return listed(window.number)->bounds == expected_frame(window.number); }));
    }
}

TEST_F(X11WindowListTest, ActivationBringsTheProcessWindowToTheFront)
{
    const ProbeWindow first = open_window("first");
    const ProbeWindow second = open_window("second");
    platform::X11Workspace workspace(*x_);
    // Whichever window starts on top, the first step puts the first window in front, so the second
    // step has to change the order for its check to pass.
    const struct {
        const ProbeWindow& activated;
        const ProbeWindow& other;
    } steps[] = { { first, second }, { second, first } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.activated.number);
        ASSERT_TRUE(workspace.activate_application(step.activated.pid));
        EXPECT_TRUE(wait_until([&] { return in_front_of(step.activated.number, step.other.number); }));
        // Stacking and the active window are published separately, so each gets its own wait. The
        // process id below is read just once and relies on the active window having settled.
        EXPECT_TRUE(wait_until([&] { return platform::active_window(*x_) == step.activated.number; }));
        EXPECT_EQ(workspace.frontmost_application_pid(), step.activated.pid);
    }
}

TEST_F(X11WindowListTest, ActivatingAProcessWithoutWindowsFails)
{
    const ProbeWindow window = open_window("alone");
    platform::X11Workspace workspace(*x_);
    // The two calls cover different cases: a process number taken to own no window, and the
    // running test process, which has a connection to the server but opens no window here.
    EXPECT_FALSE(workspace.activate_application(window.pid + 100000));
    EXPECT_FALSE(workspace.activate_application(getpid()));
}

TEST_F(X11WindowListTest, RunningApplicationsAreTheWindowOwnersInClientListOrder)
{
    const ProbeWindow first = open_window("one", "#2060c0", "x11_probe");
    // The differently named window sits in the middle, so a list sorted or grouped by name would
    // not match. open_window returns once its window is in the client list, which makes the
    // opening order the expected one.
    const ProbeWindow second = open_window("two", "#2060c0", "x11_clerk");
    const ProbeWindow third = open_window("three", "#2060c0", "x11_probe");
    platform::X11Workspace workspace(*x_);
    // The first and third entries share a name and differ only in process id, so two processes of
    // one program must stay separate entries.
    const std::vector<platform::RunningApplication> expected = {
        { "x11_probe", "x11_probe", first.pid },
        { "x11_clerk", "x11_clerk", second.pid },
        { "x11_probe", "x11_probe", third.pid },
    };
    EXPECT_EQ(workspace.running_applications(), expected);
}

}  // namespace
}  // namespace quillet::testing
