#include "platform/native/x11/x11_connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include "platform/native/x11/x11_pending.h"

namespace quillet::platform {

namespace {

// A window that vanished between listing and reading is normal on a live desktop; Xlib's default
// handler would end the program for it. The failing call returns its failure status, which the
// callers check, so the error itself is only dropped.
int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

_XDisplay* X11Connection::open_display()
{
    static std::once_flag threads;
    std::call_once(threads, [] { XInitThreads(); });
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr)
        XSetErrorHandler(ignore_error);
    return display;
}

std::unique_ptr<X11Connection> X11Connection::open()
{
    Display* display = open_display();
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(_XDisplay* display)
    : display_(display)
    , xcb_(XGetXCBConnection(display))
    , root_(DefaultRootWindow(display))
{
}

X11Connection::~X11Connection()
{
    auto guard = lock();
    XCloseDisplay(display_);
}

XId X11Connection::atom(const char* name)
{
    auto guard = lock();
    const auto found = atoms_.find(name);
    if (found != atoms_.end())
        return found->second;
    const Atom atom = XInternAtom(display_, name, False);
    atoms_.emplace(name, atom);
    return atom;
}

std::vector<unsigned long> X11Connection::items(XId window, const char* property, const char* type)
{
    auto guard = lock();
    auto value = PendingProperty(*this, window, atom(property), atom(type)).take();
    return value ? std::move(value->items) : std::vector<unsigned long> {};
}

std::optional<unsigned long> X11Connection::item(XId window, const char* property, const char* type)
{
    const std::vector<unsigned long> all = items(window, property, type);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

}  // namespace quillet::platform
