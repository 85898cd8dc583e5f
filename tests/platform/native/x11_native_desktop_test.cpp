// Making the native desktop: it refuses plainly where there is no X11 display, and otherwise
// serves the session it finds.
#include <algorithm>

#include <QTemporaryDir>

#include "platform/native/native_desktop.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

// The first test points DISPLAY at nothing usable and expects make_native_desktop to throw with
// the exact text shown to users; it needs no X server and puts the variable back when done. The
// second runs on the fixture's session with a single probe window, and checks the assembled
// desktop's answers against what that session is known to hold.
TEST(NativeDesktopUnavailable, NoDisplayIsRefusedWithTheUsersMessage)
{
    // The optional keeps an unset variable apart from one set to an empty value, so that the
    // restore at the end brings back the same state for later tests in this process.
    const std::optional<QByteArray> saved
        = qEnvironmentVariableIsSet("DISPLAY") ? std::optional(qgetenv("DISPLAY")) : std::nullopt;
    const std::optional<QByteArray> displays[]
        = { std::nullopt, QByteArray(":65000"), QByteArray("nowhere:0") };
    for (const auto& display : displays) {
        SCOPED_TRACE(display.value_or("(unset)").toStdString());
        if (display)
            qputenv("DISPLAY", *display);
        else
            qunsetenv("DISPLAY");
        try {
            platform::make_native_desktop();
            ADD_FAILURE() << "made a desktop without a display";
        } catch (const platform::NativeDesktopUnavailable& error) {
            EXPECT_STREQ(error.what(),
                "Quillet 目前只支持 X11 桌面会话：请在 X11 会话中启动，或在 Wayland 下确认 "
                "XWayland 可用（DISPLAY 未设置或无法连接）。");
        }
    }
    if (saved)
        qputenv("DISPLAY", *saved);
    else
        qunsetenv("DISPLAY");
}

using NativeDesktopTest = X11DesktopTest;

TEST_F(NativeDesktopTest, ServesTheSessionItFinds)
{
    const ProbeWindow window = open_window("assembled");
    const std::shared_ptr<platform::Platform> desktop = platform::make_native_desktop();
    EXPECT_EQ(desktop->screen_capture_allowed(), true);
    EXPECT_EQ(desktop->screens(), (std::vector<platform::RectF> { { 0, 0, 1920, 1080 } }));
    const auto applications = desktop->running_applications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications.front().process_identifier, window.pid);
    EXPECT_FALSE(desktop->capture_window(static_cast<std::int64_t>(window.number)).isNull());
}

// Without a window manager a program's window is on screen, but nothing says which programs run
// or activates them: the desktop says so, so that the panel names that cause.
TEST(NativeDesktopWindowManager, TheDesktopSaysWhetherAnEwmhManagerRuns)
{
    for (const bool manager : { true, false }) {
        SCOPED_TRACE(manager ? "openbox" : "no window manager");
        DesktopSession session(DesktopSessionOptions { .window_manager = manager });
        if (!session.problem().empty())
            GTEST_SKIP() << session.problem();
        QTemporaryDir dir;
        QProcess* probe = session.start(QStringLiteral(X11_PROBE),
            { QStringLiteral("window"), QStringLiteral("chat"), QStringLiteral("#2060c0"),
                dir.filePath(QStringLiteral("log")) },
            { QStringLiteral("QT_QPA_PLATFORM=xcb") });
        ASSERT_NE(probe, nullptr);
        const std::shared_ptr<platform::Platform> desktop = platform::make_native_desktop();
        const std::int64_t pid = probe->processId();
        // A manager lists the window on screen and among its clients one after the other.
        EXPECT_TRUE(wait_until([&] {
            const auto windows = desktop->on_screen_windows();
            return std::any_of(windows.begin(), windows.end(),
                       [pid](const platform::WindowDescription& window) { return window.owner_pid == pid; })
                && (!manager || !desktop->running_applications().empty());
        }));
        EXPECT_EQ(desktop->has_window_manager(), manager);
        if (!manager) {
            EXPECT_EQ(desktop->running_applications(), std::vector<platform::RunningApplication> {});
        }
    }
}

}  // namespace
}  // namespace quillet::testing
