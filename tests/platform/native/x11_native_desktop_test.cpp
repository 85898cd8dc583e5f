// Making the native desktop: it refuses plainly where there is no X11 display, and otherwise
// serves the session it finds.
#include "platform/native/native_desktop.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

TEST(NativeDesktopUnavailable, NoDisplayIsRefusedWithTheUsersMessage)
{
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

}  // namespace
}  // namespace quillet::testing
