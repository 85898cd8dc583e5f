#include "platform/native/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quillet::platform {

namespace {

// A window that vanished between listing and reading is normal on a live desktop; Xlib's default
// handler would end the program for it. The failing call returns its failure status, which the
// callers check, so the error itself is only dropped.
int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

struct PropertyData {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;

    ~PropertyData()
    {
        if (data != nullptr)
            XFree(data);
    }
};

// Reads a whole property (up to 4 MB) of the given type, or of any type for AnyPropertyType.
bool read_property(Display* display, Window window, Atom property, Atom type, PropertyData& out)
{
    unsigned long remaining = 0;
    const int status = XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &out.type,
        &out.format, &out.count, &remaining, &out.data);
    return status == Success && out.data != nullptr && out.type != 0;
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
    PropertyData data;
    if (!read_property(display_, window, atom(property), atom(type), data) || data.format != 32)
        return {};
    // Format-32 items arrive as longs, whatever the width of long.
    const auto* first = reinterpret_cast<const unsigned long*>(data.data);
    return { first, first + data.count };
}

std::optional<unsigned long> X11Connection::item(XId window, const char* property, const char* type)
{
    const std::vector<unsigned long> all = items(window, property, type);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

std::optional<std::string> X11Connection::text(XId window, const char* property)
{
    auto guard = lock();
    PropertyData data;
    if (!read_property(display_, window, atom(property), AnyPropertyType, data) || data.format != 8)
        return std::nullopt;
    if (data.type == atom("UTF8_STRING"))
        return std::string(reinterpret_cast<const char*>(data.data), data.count);
    // STRING (Latin-1) or COMPOUND_TEXT: Xlib converts.
    XTextProperty source { data.data, data.type, data.format, data.count };
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display_, &source, &list, &count) < Success || count == 0) {
        if (list != nullptr)
            XFreeStringList(list);
        return std::nullopt;
    }
    std::string result = list[0];
    XFreeStringList(list);
    return result;
}

std::optional<std::string> X11Connection::window_class(XId window)
{
    auto guard = lock();
    PropertyData data;
    if (!read_property(display_, window, XA_WM_CLASS, XA_STRING, data) || data.format != 8)
        return std::nullopt;
    // Two NUL-terminated strings: the instance name, then the class.
    const std::string both(reinterpret_cast<const char*>(data.data), data.count);
    const std::size_t split = both.find('\0');
    if (split == std::string::npos)
        return std::nullopt;
    std::string cls = both.substr(split + 1);
    if (const std::size_t end = cls.find('\0'); end != std::string::npos)
        cls.resize(end);
    return cls;
}

}  // namespace quillet::platform
