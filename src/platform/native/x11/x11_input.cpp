#include "platform/native/x11/x11_input.h"

#include <cmath>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_process.h"

namespace quillet::platform {

namespace {

unsigned long keysym_for(Key key)
{
    switch (key) {
    case Key::A:
        return XK_a;
    case Key::V:
        return XK_v;
    case Key::Return:
        return XK_Return;
    }
    return NoSymbol;
}

}  // namespace

X11Input::X11Input(X11Connection& x)
    : x_(x)
{
    auto guard = x_.lock();
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    available_ = XTestQueryExtension(x_.display(), &event_base, &error_base, &major, &minor);
}

bool X11Input::press(unsigned long keysym, bool down)
{
    const KeyCode code = XKeysymToKeycode(x_.display(), keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(x_.display(), code, down ? True : False, CurrentTime);
    return true;
}

void X11Input::post_key_event(Key key, bool key_down, Modifiers modifiers)
{
    if (!available_)
        return;
    auto guard = x_.lock();
    // The modifier wraps the key: down before it, up after it, so that it never stays held.
    if (key_down && modifiers.has(Modifier::Primary) && !control_held_) {
        press(XK_Control_L, true);
        control_held_ = true;
    }
    press(keysym_for(key), key_down);
    if (!key_down && control_held_) {
        press(XK_Control_L, false);
        control_held_ = false;
    }
    XFlush(x_.display());
}

void X11Input::post_mouse_event(MouseEventType type, PointF point)
{
    if (!available_)
        return;
    auto guard = x_.lock();
    Display* display = x_.display();
    // Screen -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(display, -1, static_cast<int>(std::lround(point.x)),
        static_cast<int>(std::lround(point.y)), CurrentTime);
    if (type != MouseEventType::LeftMouseDragged)
        XTestFakeButtonEvent(
            display, Button1, type == MouseEventType::LeftMouseDown ? True : False, CurrentTime);
    XFlush(display);
}

bool X11Input::send_return(const std::string& process)
{
    if (!available_)
        return false;
    // Held across the check and the key, so that our own activations cannot slip in between.
    auto guard = x_.lock();
    const auto active = active_window(x_);
    const auto pid = active ? window_pid(x_, *active) : std::nullopt;
    if (!pid || !process_has_name(*pid, process))
        return false;
    // A keyboard map without Return types nothing, which is no delivery.
    const bool typed = press(XK_Return, true) && press(XK_Return, false);
    XFlush(x_.display());
    return typed;
}

}  // namespace quillet::platform
