// The two privacy permissions the panel needs, their tests and the System Settings pages that
// grant them; the platform answers, so the guide's logic runs anywhere.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/platform.h"

namespace quillet::panel {

inline constexpr std::string_view PREF_ACCESSIBILITY
    = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
inline constexpr std::string_view PREF_SCREEN_CAPTURE
    = "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

// AXIsProcessTrusted; false when the question fails.
bool has_accessibility_permission();
// CGPreflightScreenCaptureAccess; true where the system lacks it or the question fails, so that
// older systems are never blocked.
bool has_screen_recording_permission();
// Whether the desktop has the window manager every lookup of a program goes through
// (Platform::has_window_manager); true when the question fails, as nothing is then known.
bool has_window_manager();
// CGRequestScreenCaptureAccess where the system has it; failures are ignored.
void request_screen_recording_permission();
// Asks the desktop to let the panel read and drive other programs where it can be asked.
void request_accessibility_permission();
// `open <link>`, waiting for it to return; it reports nothing.
void open_privacy_pane(std::string_view link);

// One permission of the guide, in the order shown.
struct PermissionStep {
    std::string key;
    QString title;
    QString reason;
    std::function<bool()> test;
    std::string_view link;
    std::function<void()> before_opening;  // may be empty
    bool required = true;
};

// `_perm_steps`: Accessibility, then Screen Recording, for the desktop in use.
const std::vector<PermissionStep>& perm_steps();
// The steps on a kind of desktop.
const std::vector<PermissionStep>& perm_steps_for(platform::PlatformKind kind);

}  // namespace quillet::panel
