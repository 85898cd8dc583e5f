// Synthetic keys and left-button clicks on X11 through the XTest extension, which the server
// treats as coming from the hardware. The Primary modifier is Control here.
#pragma once

#include <string>

#include "platform/input_events.h"
#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

class X11Input {
public:
    explicit X11Input(X11Connection& x);

    // Whether the server has XTest; without it every event is dropped.
    bool available() const { return available_; }
    void post_key_event(Key key, bool key_down, Modifiers modifiers);
    // The pointer moves to the point (root coordinates), then the left button goes down or up;
    // a drag only moves.
    void post_mouse_event(MouseEventType type, PointF point);
    // Types Return only when the active window belongs to a process of that name (its comm or
    // its executable's file name), so that the key never lands in another application.
    bool send_return(const std::string& process);

private:
    // False when the keyboard map has no key for the keysym.
    bool press(unsigned long keysym, bool down);

    X11Connection& x_;
    bool available_ = false;
    bool control_held_ = false;  // by the Primary modifier, until the next key-up
};

}  // namespace quillet::platform
