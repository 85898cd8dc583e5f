// The two permissions the panel depends on: driving other programs through their accessibility
// trees and keys, and capturing other programs' windows. Every call may come from any thread.
#pragma once

#include <optional>

namespace quillet::platform {

class Permissions {
public:
    virtual ~Permissions() = default;

    // Whether this program may read other programs' accessibility trees and post keys and clicks
    // to them. False while the desktop withholds it (on X11: while no accessibility bus is
    // reachable or no other program exposes a tree).
    virtual bool accessibility_enabled() = 0;
    // Asks for that permission where a program may ask for it itself (on X11 it turns on the
    // desktop's accessibility switch, which programs read when they start); elsewhere only the
    // settings page grants it, and this does nothing. Reports nothing.
    virtual void request_accessibility() = 0;
    // Whether windows of other programs may be captured and their titles read; nothing when the
    // desktop cannot tell (the caller then assumes it may).
    virtual std::optional<bool> screen_capture_allowed() = 0;
    // Asks for the capture permission where the desktop prompts for it (once at most); does
    // nothing where it needs no asking. Reports nothing.
    virtual void request_screen_capture() = 0;
};

}  // namespace quillet::platform
