// Synthetic keys and left-button clicks on X11 through the XTest extension, which the server
// treats as coming from the hardware. Command in a key's flags is Control here.
#pragma once

#include <cstdint>

#include "platform/input_events.h"
#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

class X11Input {
public:
    explicit X11Input(X11Connection& x);

    // Whether the server has XTest; without it every event is dropped.
    bool available() const { return available_; }
    // A key code without a keysym in the table is dropped.
    void post_key_event(int key_code, bool key_down, std::uint64_t flags);
    // The pointer moves to the point (root coordinates), then the left button goes down or up;
    // a drag only moves.
    void post_mouse_event(MouseEventType type, PointF point);

private:
    void press(unsigned long keysym, bool down);

    X11Connection& x_;
    bool available_ = false;
    bool control_held_ = false;  // by a Command flag, until the next key-up
};

}  // namespace quillet::platform
