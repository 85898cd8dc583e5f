// The two privacy permissions the panel needs: Accessibility and Screen Recording.
#pragma once

#include <optional>

namespace quillet::platform {

class Permissions {
public:
    virtual ~Permissions() = default;

    // AXIsProcessTrusted.
    virtual bool is_process_trusted() = 0;
    // CGPreflightScreenCaptureAccess; nothing when the system lacks the function.
    virtual std::optional<bool> preflight_screen_capture_access() = 0;
    // CGRequestScreenCaptureAccess when the system has it; the prompt shows only the first time.
    virtual void request_screen_capture_access() = 0;
};

}  // namespace quillet::platform
