#include "platform/native/x11/x11_ping.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#include <X11/Xlib.h>
#include <poll.h>

namespace quillet::platform {

namespace {

using Clock = std::chrono::steady_clock;

bool takes_pings(X11Connection& x, XId window)
{
    auto guard = x.lock();
    const std::vector<unsigned long> protocols = x.items(window, "WM_PROTOCOLS", "ATOM");
    return std::find(protocols.begin(), protocols.end(), x.atom("_NET_WM_PING")) != protocols.end();
}

// Each ping carries a stamp of its own, so that a late answer to an earlier one is not taken.
long next_stamp()
{
    static std::atomic<long> stamp { 1 };
    return stamp.fetch_add(1) & 0x7fffffff;
}

bool is_answer(const XEvent& event, Atom protocols, Atom ping, long stamp, XId window)
{
    return event.type == ClientMessage && event.xclient.message_type == protocols
        && static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp
        && static_cast<XId>(event.xclient.data.l[2]) == window;
}

class OwnDisplay {
public:
    OwnDisplay()
        : display_(X11Connection::open_display())
    {
    }
    ~OwnDisplay()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    Display* get() const { return display_; }

private:
    Display* display_;
};

}  // namespace

PingAnswer ping_window(X11Connection& x, XId window, double seconds)
{
    if (!takes_pings(x, window))
        return PingAnswer::NotAsked;
    const OwnDisplay own;
    Display* display = own.get();
    if (display == nullptr)
        return PingAnswer::NotAsked;
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The program answers by sending the ping back to the root window, for the window manager;
    // GTK addresses it to the root's substructure watchers, Qt to its structure watchers.
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    const long stamp = next_stamp();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    const Clock::time_point deadline
        = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (is_answer(event, protocols, ping, stamp, window))
                return PingAnswer::Answered;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return PingAnswer::Unanswered;
        pollfd connection { ConnectionNumber(display), POLLIN, 0 };
        if (poll(&connection, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return PingAnswer::NotAsked;
    }
}

}  // namespace quillet::platform
