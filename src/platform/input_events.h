// Synthetic keyboard and mouse events posted into the system's input stream (Quartz events at
// the HID event tap), as if they came from the hardware.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace quillet::platform {

// kCGEventFlagMaskCommand.
inline constexpr std::uint64_t EVENT_FLAG_MASK_COMMAND = 0x00100000;

// Left-button event types; the numbers are those of CGEventType and NSEventType.
enum class MouseEventType { LeftMouseDown = 1, LeftMouseUp = 2, LeftMouseDragged = 6 };

class InputEvents {
public:
    virtual ~InputEvents() = default;

    // CGEventCreateKeyboardEvent, CGEventSetFlags when flags is non-zero, CGEventPost. Keys go to
    // the frontmost application.
    virtual void post_key_event(int key_code, bool key_down, std::uint64_t flags) = 0;
    // CGEventCreateMouseEvent with the left button at a global point (origin top left), CGEventPost.
    virtual void post_mouse_event(MouseEventType type, PointF point) = 0;
};

}  // namespace quillet::platform
