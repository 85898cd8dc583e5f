#include "panel/guides/permission_checks.h"

#include <exception>

#include "platform/platform.h"

namespace quillet::panel {

bool has_accessibility_permission()
{
    try {
        return platform::current().accessibility_enabled();
    } catch (const std::exception&) {
        return false;
    }
}

bool has_screen_recording_permission()
{
    try {
        return platform::current().screen_capture_allowed().value_or(true);
    } catch (const std::exception&) {
        return true;
    }
}

bool has_window_manager()
{
    try {
        return platform::current().has_window_manager();
    } catch (const std::exception&) {
        return true;
    }
}

void request_screen_recording_permission()
{
    try {
        platform::current().request_screen_capture();
    } catch (const std::exception&) {
        // The prompt is a courtesy; the settings page still opens.
    }
}

void open_privacy_pane(std::string_view link)
{
    try {
        platform::current().open_url(std::string(link));
    } catch (const std::exception&) {
        // Nothing else happens when System Settings does not open.
    }
}

void request_accessibility_permission()
{
    try {
        platform::current().request_accessibility();
    } catch (const std::exception&) {
        // The guide keeps showing the step as not granted.
    }
}

const std::vector<PermissionStep>& perm_steps_for(platform::PlatformKind kind)
{
    static const PermissionStep screen { "screen", QStringLiteral("屏幕录制"),
        QStringLiteral("微信消息读取（OCR）所需；不用微信可跳过"), has_screen_recording_permission,
        PREF_SCREEN_CAPTURE, request_screen_recording_permission, false };
    static const std::vector<PermissionStep> system_settings {
        { "accessibility", QStringLiteral("辅助功能"), QStringLiteral("企业微信 / 凯沃 发送与读取的根本依赖"),
            has_accessibility_permission, PREF_ACCESSIBILITY, {}, true },
        screen,
    };
    // An X11 desktop has no settings page to open: "去开启" turns on the desktop's accessibility
    // switch, which chat programs read when they start.
    static const std::vector<PermissionStep> x11_desktop {
        { "accessibility", QStringLiteral("辅助功能"),
            QStringLiteral("企业微信 / 凯沃 发送与读取的根本依赖；开启后请重新启动聊天程序"),
            has_accessibility_permission, {}, request_accessibility_permission, true },
        screen,
    };
    return kind == platform::PlatformKind::NativeX11 ? x11_desktop : system_settings;
}

const std::vector<PermissionStep>& perm_steps()
{
    return perm_steps_for(platform::current().kind());
}

}  // namespace quillet::panel
