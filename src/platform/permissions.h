// The two privacy permissions the panel needs: Accessibility and Screen Recording.
#pragma once

#include <optional>

namespace quillet::platform {

class Permissions {
public:
    virtual ~Permissions() = default;

    // AXIsProcessTrusted.
    virtual bool is_process_trusted() = 0;
    // Asks the system to let programs be read and driven through their accessibility trees where
    // a program may ask for that itself (the X11 desktop's accessibility switch); elsewhere only
    // the settings page grants it, and this does nothing.
    virtual void request_accessibility_access() = 0;
    // CGPreflightScreenCaptureAccess; nothing when the system lacks the function.
    virtual std::optional<bool> preflight_screen_capture_access() = 0;
    // CGRequestScreenCaptureAccess when the system has it; the prompt shows only the first time.
    virtual void request_screen_capture_access() = 0;
};

}  // namespace quillet::platform
