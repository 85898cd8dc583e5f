#include "platform/native/x11/x11_hotkeys.h"

#include <QSocketNotifier>

#include <mutex>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

#include "platform/native/x11/x11_connection.h"
#include "platform/native/x11/x11_key_text.h"

namespace quillet::platform {

namespace {

// The error handler is the process's, not the connection's: grabs swap it in one at a time.
std::mutex grab_errors_mutex;
bool grab_refused = false;

int note_grab_error(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess && error->request_code == X_GrabKey)
        grab_refused = true;
    return 0;
}

unsigned int num_lock_mask(Display* display)
{
    const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr)
        return 0;
    unsigned int mask = 0;
    for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock)
                mask = 1U << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

// The modifiers that say how a key is held, without the locks.
constexpr unsigned int CHORD_MODIFIERS = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

}  // namespace

X11Hotkeys::X11Hotkeys() = default;

X11Hotkeys::~X11Hotkeys()
{
    release_global_keys();
    notifier_.reset();
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

bool X11Hotkeys::connect()
{
    if (display_ != nullptr)
        return true;
    display_ = X11Connection::open_display();
    if (display_ == nullptr)
        return false;
    // Held keys then repeat as presses alone, which tells them from a new press.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    num_lock_ = num_lock_mask(display_);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read_events(); });
    return true;
}

bool X11Hotkeys::grab(unsigned int keycode, unsigned int modifiers)
{
    const unsigned int locks[] = { 0, LockMask, num_lock_, LockMask | num_lock_ };
    const std::lock_guard guard(grab_errors_mutex);
    XSync(display_, False);
    grab_refused = false;
    const auto previous = XSetErrorHandler(note_grab_error);
    for (const unsigned int lock : locks)
        XGrabKey(display_, static_cast<int>(keycode), modifiers | lock, DefaultRootWindow(display_), False,
            GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    const bool refused = grab_refused;
    if (refused)
        ungrab(keycode, modifiers);
    return !refused;
}

// Ungrabbing a state another client holds does nothing to that client's grab.
void X11Hotkeys::ungrab(unsigned int keycode, unsigned int modifiers)
{
    const unsigned int locks[] = { 0, LockMask, num_lock_, LockMask | num_lock_ };
    for (const unsigned int lock : locks)
        XUngrabKey(display_, static_cast<int>(keycode), modifiers | lock, DefaultRootWindow(display_));
    XSync(display_, False);
}

std::vector<RefusedGlobalKey> X11Hotkeys::grab_global_keys(
    const std::vector<std::string>& keys, GlobalKeyHandler handler)
{
    release_global_keys();
    std::vector<RefusedGlobalKey> refused;
    if (!connect()) {
        for (const std::string& text : keys)
            refused.push_back({ text, GlobalKeyRefusal::Taken });
        return refused;
    }
    for (const std::string& text : keys) {
        const std::optional<X11KeyChord> chord = parse_key_text(text);
        const KeyCode keycode = chord ? XKeysymToKeycode(display_, chord->keysym) : 0;
        if (keycode == 0) {
            refused.push_back({ text, GlobalKeyRefusal::Unknown });
            continue;
        }
        if (!grab(keycode, chord->modifiers)) {
            refused.push_back({ text, GlobalKeyRefusal::Taken });
            continue;
        }
        grabs_.push_back({ text, keycode, chord->modifiers });
    }
    handler_ = std::move(handler);
    return refused;
}

void X11Hotkeys::release_global_keys()
{
    handler_ = nullptr;
    held_.clear();
    for (const Grab& grab : grabs_)
        ungrab(grab.keycode, grab.modifiers);
    grabs_.clear();
}

void X11Hotkeys::read_events()
{
    std::vector<std::string> pressed;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        const unsigned int keycode = event.xkey.keycode;
        if (event.type == KeyRelease) {
            held_.erase(keycode);
            continue;
        }
        if (!held_.insert(keycode).second)
            continue;
        const unsigned int modifiers = event.xkey.state & CHORD_MODIFIERS;
        for (const Grab& grab : grabs_) {
            if (grab.keycode == keycode && grab.modifiers == modifiers)
                pressed.push_back(grab.keys);
        }
    }
    // The handler may grab anew, which replaces the list read above.
    const GlobalKeyHandler handler = handler_;
    for (const std::string& keys : pressed) {
        if (handler)
            handler(keys);
    }
}

}  // namespace quillet::platform
