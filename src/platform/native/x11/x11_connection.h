// One Xlib connection to the X server named by DISPLAY, shared by the native desktop's parts:
// a lock for calls from background threads, cached atoms and the property readers EWMH needs.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct _XDisplay;
struct xcb_connection_t;

namespace quillet::platform {

// Window, Atom and Pixmap are all X resource ids; Xlib's own names stay out of headers.
using XId = unsigned long;

class X11Connection {
public:
    // Nothing when the display cannot be opened (DISPLAY unset or the server unreachable).
    static std::unique_ptr<X11Connection> open();
    // A bare connection for a thread of its own (threads set up, errors dropped), or nullptr.
    static _XDisplay* open_display();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Held around every sequence of Xlib calls; recursive so that the readers below nest.
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }
    _XDisplay* display() const { return display_; }
    // The same connection seen through XCB, for queries sent together (x11_pending.h).
    xcb_connection_t* xcb() const { return xcb_; }
    XId root() const { return root_; }

    XId atom(const char* name);
    // The 32-bit items (CARDINAL, WINDOW, ATOM) of a property of that type; empty when missing.
    std::vector<unsigned long> items(XId window, const char* property, const char* type);
    // The first item, when there is one.
    std::optional<unsigned long> item(XId window, const char* property, const char* type);

private:
    explicit X11Connection(_XDisplay* display);

    _XDisplay* display_;
    xcb_connection_t* xcb_;
    XId root_;
    mutable std::recursive_mutex mutex_;
    std::unordered_map<std::string, XId> atoms_;
};

}  // namespace quillet::platform
