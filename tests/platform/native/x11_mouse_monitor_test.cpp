// The global mouse monitor on a real desktop: XTest clicks and drags come back as left-button
// events on the interface thread.
#include <algorithm>

#include <QCoreApplication>
#include <QThread>

#include "platform/native/x11/mouse_monitor.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

using platform::MouseEventType;
using X11MouseMonitorTest = X11DesktopTest;

TEST_F(X11MouseMonitorTest, PressDragAndReleaseArriveOnTheInterfaceThread)
{
    std::vector<MouseEventType> seen;
    bool off_thread = false;
    auto monitor = platform::MouseMonitor::start([&](MouseEventType type) {
        off_thread = off_thread || QThread::currentThread() != qApp->thread();
        seen.push_back(type);
    });
    ASSERT_NE(monitor, nullptr) << "Xvfb has XInput 2.2";
    platform::X11Input input(*x_);
    input.post_mouse_event(MouseEventType::LeftMouseDown, { 300, 300 });
    input.post_mouse_event(MouseEventType::LeftMouseDragged, { 340, 320 });
    input.post_mouse_event(MouseEventType::LeftMouseDragged, { 380, 340 });
    input.post_mouse_event(MouseEventType::LeftMouseUp, { 380, 340 });
    // A move with the button up afterwards is no drag.
    input.post_mouse_event(MouseEventType::LeftMouseDragged, { 500, 500 });
    input.post_mouse_event(MouseEventType::LeftMouseDown, { 500, 500 });
    ASSERT_TRUE(
        wait_pumping([&] { return seen.size() >= 2 && seen.back() == MouseEventType::LeftMouseDown; }));
    EXPECT_FALSE(off_thread);
    // Each XTest move is one raw motion, and the release's own move to where the pointer already
    // is may add one more: the drags are counted, the rest is exact.
    const auto drags = std::count(seen.begin(), seen.end(), MouseEventType::LeftMouseDragged);
    EXPECT_GE(drags, 2);
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    const std::vector<MouseEventType> expected = { MouseEventType::LeftMouseDown,
        MouseEventType::LeftMouseDragged, MouseEventType::LeftMouseUp, MouseEventType::LeftMouseDown };
    EXPECT_EQ(seen, expected);
    input.post_mouse_event(MouseEventType::LeftMouseUp, { 500, 500 });
}

}  // namespace
}  // namespace quillet::testing
