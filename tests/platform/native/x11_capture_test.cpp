// Window pictures, the screens and the pointer on a real desktop.
#include "platform/native/x11/x11_capture.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11/x11_screens.h"
#include "platform/native/x11_test_desktop.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace quillet::testing {
namespace {

using X11CaptureTest = X11DesktopTest;

// A point inside the window's own area, below the line edit, in the picture's coordinates.
QPoint inside_client(const ClientGeometry& client)
{
    return { client.left + client.width / 2, client.top + client.height - 30 };
}

TEST_F(X11CaptureTest, PictureHasTheFramesSizeAndTheWindowsPixels)
{
    platform::X11Capture capture(*x_);
    const ProbeWindow red = open_window("red", "#c03020");
    const ProbeWindow green = open_window("green", "#20a040");
    // Side by side, so that each is fully on screen.
    const struct {
        const ProbeWindow& window;
        int x;
        QRgb colour;
    } cases[] = { { red, 50, qRgb(0xc0, 0x30, 0x20) }, { green, 700, qRgb(0x20, 0xa0, 0x40) } };
    for (const auto& c : cases) {
        run_tool(QStringLiteral("wmctrl"),
            { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(c.window.number),
                QStringLiteral("-e"), QStringLiteral("0,%1,100,400,300").arg(c.x) });
        ASSERT_TRUE(wait_until([&] { return client_geometry(c.window.number).x == c.x; }));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.number);
        // The client repaints after the move; its colour shows once it has.
        const QPoint inside = inside_client(client_geometry(c.window.number));
        EXPECT_TRUE(wait_until([&] { return capture.capture(c.window.number).pixel(inside) == c.colour; }));
        const QImage picture = capture.capture(c.window.number);
        const platform::WindowRect bounds = *listed(c.window.number)->bounds;
        EXPECT_EQ(picture.size(), QSize(int(*bounds.width), int(*bounds.height)));
        // The title bar is the window manager's, not the client's colour.
        EXPECT_NE(picture.pixel(picture.width() / 2, 3), c.colour);
    }
}

TEST_F(X11CaptureTest, ACoveredWindowIsCapturedWholeUnderACompositingManager)
{
    // The compositing manager comes first, as on a desktop that has one: windows then draw into
    // pixmaps of their own from the start.
    if (session_->start(QStringLiteral("xcompmgr"), {}) == nullptr)
        GTEST_SKIP() << "xcompmgr is not installed (scripts/setup installs it)";
    const Atom compositing = x_->atom("_NET_WM_CM_S0");
    ASSERT_TRUE(wait_until([&] { return XGetSelectionOwner(x_->display(), compositing) != None; }));
    const ProbeWindow red = open_window("covered", "#c03020");
    const ProbeWindow green = open_window("covering", "#20a040");
    for (const ProbeWindow* window : { &red, &green }) {
        run_tool(QStringLiteral("wmctrl"),
            { QStringLiteral("-i"), QStringLiteral("-r"), QString::number(window->number),
                QStringLiteral("-e"), QStringLiteral("0,100,100,400,300") });
    }
    ASSERT_TRUE(wait_until(
        [&] { return client_geometry(red.number).x == 100 && client_geometry(green.number).x == 100; }));
    platform::X11Capture capture(*x_);
    const QPoint inside = inside_client(client_geometry(red.number));
    EXPECT_TRUE(wait_until([&] {
        return capture.capture(red.number).pixel(inside) == qRgb(0xc0, 0x30, 0x20);
    })) << "the covered window shows what covers it";
    const platform::WindowRect bounds = *listed(red.number)->bounds;
    EXPECT_EQ(capture.capture(red.number).size(), QSize(int(*bounds.width), int(*bounds.height)));
}

TEST_F(X11CaptureTest, GoneWindowsGiveNoPicture)
{
    platform::X11Capture capture(*x_);
    const ProbeWindow window = open_window("short-lived");
    EXPECT_TRUE(capture.capture(x_->root() + 0x7fffff).isNull());
    kill(static_cast<pid_t>(window.pid), SIGTERM);
    ASSERT_TRUE(wait_until([&] { return !listed(window.number); }));
    EXPECT_TRUE(capture.capture(window.number).isNull());
}

TEST_F(X11CaptureTest, ScreensAndPointerHaveTheirOriginAtTheBottomLeft)
{
    EXPECT_EQ(platform::screens(*x_), (std::vector<platform::RectF> { { 0, 0, 1920, 1080 } }));
    platform::X11Input input(*x_);
    const struct {
        double x, y;
    } points[] = { { 100, 200 }, { 0, 0 }, { 1919, 1079 } };
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        input.post_mouse_event(platform::MouseEventType::LeftMouseDragged, { p.x, p.y });
        EXPECT_TRUE(wait_until([&] {
            return platform::mouse_location(*x_) == platform::PointF { p.x, 1080 - p.y };
        })) << "at "
            << platform::mouse_location(*x_).x << "," << platform::mouse_location(*x_).y;
    }
}

}  // namespace
}  // namespace quillet::testing
