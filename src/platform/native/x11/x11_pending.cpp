/*
 * Sends X requests through XCB when objects are constructed and reads the replies when they are
 * taken. PendingReply owns one request's sequence number and remembers whether its reply was
 * claimed; the property and placement queries build on it and turn raw replies into plain values.
 * Both collect answers through read_reply, where an error becomes an empty result. The text
 * functions at the end decode the bytes a property delivered. Each query is taken once, since
 * reading consumes its reply.
 */
#include "platform/native/x11/x11_pending.h"

#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace quillet::platform {

namespace {

// XCB allocates replies with malloc, so they must go back through free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, FreeReply>;

// Reads a reply, dropping the error a vanished window gives: callers treat it as "nothing".
template <typename Reply, typename Cookie, typename ReadReply>
Owned<Reply> read_reply(PendingReply& pending, ReadReply read)
{
    // An error handed back here belongs to the caller and has to be freed; free accepts the null
    // left when there was none.
    xcb_generic_error_t* error = nullptr;
    Owned<Reply> reply(read(pending.connection(), Cookie { pending.take() }, &error));
    std::free(error);
    return reply;
}

// Up to 4 MB, more than any property a window list reads.
constexpr std::uint32_t LONGEST_PROPERTY = 1U << 20;

}  // namespace

PendingReply::PendingReply(xcb_connection_t* connection, unsigned int sequence)
    : connection_(connection)
    , sequence_(sequence)
{
}

PendingReply::PendingReply(PendingReply&& other) noexcept
    : connection_(other.connection_)
    , sequence_(other.sequence_)
    , taken_(other.taken_)
{
    // Ownership moves with the sequence number. Without this the emptied object would discard a
    // reply the new one still has to read, for instance when a vector of queries grows.
    other.taken_ = true;
}

PendingReply::~PendingReply()
{
    if (!taken_)
        xcb_discard_reply(connection_, sequence_);
}

unsigned int PendingReply::take()
{
    taken_ = true;
    return sequence_;
}

// The 0 after the connection keeps the property on the server after reading. The length limit
// counts 32-bit units, so 1 << 20 of them make the 4 MB.
PendingProperty::PendingProperty(X11Connection& x, XId window, XId property, XId type)
    : reply_(x.xcb(),
        xcb_get_property(x.xcb(), 0, static_cast<xcb_window_t>(window), static_cast<xcb_atom_t>(property),
            static_cast<xcb_atom_t>(type), 0, LONGEST_PROPERTY)
            .sequence)
{
}

std::optional<PropertyValue> PendingProperty::take()
{
    const auto reply
        = read_reply<xcb_get_property_reply_t, xcb_get_property_cookie_t>(reply_, xcb_get_property_reply);
    // A property of another type than asked answers with its type and no value.
    if (!reply || reply->type == XCB_NONE || reply->value_len == 0)
        return std::nullopt;
    PropertyValue value { reply->type, reply->format, {}, {} };
    const void* data = xcb_get_property_value(reply.get());
    // value_len counts units of the format: bytes for 8, items for 32.
    if (reply->format == 8) {
        value.bytes.assign(static_cast<const char*>(data), reply->value_len);
    } else if (reply->format == 32) {
        // XCB packs these items as 32-bit values, where Xlib would give an array of long; assign
        // widens each one.
        const auto* first = static_cast<const std::uint32_t*>(data);
        value.items.assign(first, first + reply->value_len);
    } else {
        return std::nullopt;
    }
    return value;
}

// Geometry gives a position relative to the parent, which may be a window manager's frame, so the
// window's own corner 0, 0 is translated to the root instead.
PendingPlacement::PendingPlacement(X11Connection& x, XId window)
    : attributes_(x.xcb(), xcb_get_window_attributes(x.xcb(), static_cast<xcb_window_t>(window)).sequence)
    , geometry_(x.xcb(), xcb_get_geometry(x.xcb(), static_cast<xcb_drawable_t>(window)).sequence)
    , origin_(x.xcb(),
          xcb_translate_coordinates(
              x.xcb(), static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(x.root()), 0, 0)
              .sequence)
{
}

std::optional<WindowPlacement> PendingPlacement::take()
{
    const auto attributes = read_reply<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t>(
        attributes_, xcb_get_window_attributes_reply);
    const auto geometry
        = read_reply<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t>(geometry_, xcb_get_geometry_reply);
    const auto origin = read_reply<xcb_translate_coordinates_reply_t, xcb_translate_coordinates_cookie_t>(
        origin_, xcb_translate_coordinates_reply);
    // The window can vanish between the three requests, so one missing answer voids the whole
    // placement.
    if (!attributes || !geometry || !origin)
        return std::nullopt;
    return WindowPlacement { attributes->map_state == XCB_MAP_STATE_VIEWABLE, origin->dst_x, origin->dst_y,
        geometry->width, geometry->height };
}

std::optional<std::string> text_of(X11Connection& x, const PropertyValue& value)
{
    if (value.format != 8)
        return std::nullopt;
    if (value.type == x.atom("UTF8_STRING"))
        return value.bytes;
    // STRING (Latin-1) or COMPOUND_TEXT: Xlib converts.
    XTextProperty source { reinterpret_cast<unsigned char*>(const_cast<char*>(value.bytes.data())),
        value.type, value.format, value.bytes.size() };
    char** list = nullptr;
    int count = 0;
    // Only negative results are failures. A positive one counts characters that could not be
    // converted, and the text is still used.
    if (Xutf8TextPropertyToTextList(x.display(), &source, &list, &count) < Success || count == 0) {
        if (list != nullptr)
            XFreeStringList(list);
        return std::nullopt;
    }
    std::string result = list[0];
    XFreeStringList(list);
    return result;
}

std::optional<std::string> class_of(const PropertyValue& value)
{
    // Two NUL-terminated strings: the instance name, then the class.
    const std::size_t split = value.bytes.find('\0');
    if (value.format != 8 || split == std::string::npos)
        return std::nullopt;
    // For "xterm", NUL, "XTerm", NUL the split is 5, and the rest is "XTerm" with its NUL, which
    // is cut off next. A value lacking the last NUL keeps the whole rest.
    std::string name = value.bytes.substr(split + 1);
    if (const std::size_t end = name.find('\0'); end != std::string::npos)
        name.resize(end);
    return name;
}

}  // namespace quillet::platform
