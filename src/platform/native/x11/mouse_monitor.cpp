#include "platform/native/x11/mouse_monitor.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

namespace {

constexpr int LEFT_BUTTON = 1;

// XInput 2.2 delivers raw events to the root whatever grab is active, so that presses on other
// applications' menus and drags reach us too.
bool select_raw_events(Display* display, int& opcode)
{
    int event_base = 0;
    int error_base = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event_base, &error_base)
        || XIQueryVersion(display, &major, &minor) != Success)
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask { XIAllMasterDevices, static_cast<int>(sizeof bits), bits };
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    return true;
}

}  // namespace

std::unique_ptr<MouseMonitor> MouseMonitor::start(MouseMonitorHandler handler)
{
    Display* display = X11Connection::open_display();
    if (display == nullptr)
        return nullptr;
    int opcode = 0;
    if (!select_raw_events(display, opcode)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<MouseMonitor>(new MouseMonitor(display, opcode, std::move(handler)));
}

MouseMonitor::MouseMonitor(_XDisplay* display, int opcode, MouseMonitorHandler handler)
    : display_(display)
    , opcode_(opcode)
    , handler_(std::move(handler))
    , wake_fd_(eventfd(0, EFD_CLOEXEC))
    , alive_(std::make_shared<std::atomic<bool>>(true))
    , thread_([this] { run(); })
{
}

MouseMonitor::~MouseMonitor()
{
    alive_->store(false);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
    thread_.join();
    close(wake_fd_);
    XCloseDisplay(display_);
}

void MouseMonitor::deliver(MouseEventType type)
{
    QMetaObject::invokeMethod(
        qApp,
        [alive = alive_, handler = handler_, type] {
            if (alive->load())
                handler(type);
        },
        Qt::QueuedConnection);
}

void MouseMonitor::run()
{
    bool left_held = false;
    pollfd waits[2] = { { ConnectionNumber(display_), POLLIN, 0 }, { wake_fd_, POLLIN, 0 } };
    while (alive_->load()) {
        // Events already read into Xlib's queue leave nothing on the socket to wake poll.
        if (XPending(display_) == 0) {
            if (poll(waits, 2, -1) < 0 && errno != EINTR)
                return;
            continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        const bool left = raw->detail == LEFT_BUTTON;
        if (cookie->evtype == XI_RawButtonPress && left) {
            left_held = true;
            deliver(MouseEventType::LeftMouseDown);
        } else if (cookie->evtype == XI_RawButtonRelease && left) {
            left_held = false;
            deliver(MouseEventType::LeftMouseUp);
        } else if (cookie->evtype == XI_RawMotion && left_held) {
            deliver(MouseEventType::LeftMouseDragged);
        }
        XFreeEventData(display_, cookie);
    }
}

}  // namespace quillet::platform
