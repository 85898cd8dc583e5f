/*
 * Turns virtual key codes and mouse events into XTest requests on the shared connection. The
 * constructor asks once for the extension, and both post methods return early without it. Each
 * posted event takes the lock, queues its requests in order and flushes them, since nothing
 * afterwards waits for a reply that would push them out.
 */
#include "platform/native/x11/x11_input.h"

#include <cmath>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/native/x11/x11_keymap.h"

namespace quillet::platform {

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

void X11Input::press(unsigned long keysym, bool down)
{
    // The server takes keycodes, so the keysym is looked up in the current keyboard mapping; zero
    // means that no key carries it.
    const KeyCode code = XKeysymToKeycode(x_.display(), keysym);
    if (code != 0)
        XTestFakeKeyEvent(x_.display(), code, down ? True : False, CurrentTime);
}

void X11Input::post_key_event(int key_code, bool key_down, std::uint64_t flags)
{
    const auto keysym = keysym_for_key_code(key_code);
    if (!available_ || !keysym)
        return;
    auto guard = x_.lock();
    // The modifier wraps the key: down before it, up after it, so that it never stays held.
    if (key_down && (flags & EVENT_FLAG_MASK_COMMAND) != 0 && !control_held_) {
        press(XK_Control_L, true);
        control_held_ = true;
    }
    press(*keysym, key_down);
    // Tests control_held_ and not this event's flags, so a key-up that arrives without Command
    // still releases Control.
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

}  // namespace quillet::platform
