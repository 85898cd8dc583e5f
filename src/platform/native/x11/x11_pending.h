// Queries that travel together. Each is sent when it is made and answered when it is taken, over
// the XCB side of the shared connection: a reader that makes every query of a window list before
// taking the first answer waits for one round trip to the server instead of one per query.
// Make and take them under the connection's lock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/native/x11/x11_connection.h"

struct xcb_connection_t;

namespace quillet::platform {

// A property's value as stored: its type, and its bytes (format 8) or items (format 32).
struct PropertyValue {
    XId type = 0;
    int format = 0;
    std::string bytes;
    std::vector<unsigned long> items;
};

// A request whose reply has not been read yet. A reply never taken is discarded, so the
// connection keeps nothing for it.
class PendingReply {
public:
    PendingReply(xcb_connection_t* connection, unsigned int sequence);
    PendingReply(PendingReply&& other) noexcept;
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    PendingReply& operator=(PendingReply&&) = delete;
    ~PendingReply();

    xcb_connection_t* connection() const { return connection_; }
    // The request's sequence number; the reply is the caller's to read from now on.
    unsigned int take();

private:
    xcb_connection_t* connection_;
    unsigned int sequence_;
    bool taken_ = false;
};

class PendingProperty {
public:
    // A type of 0 accepts whatever type the property has.
    PendingProperty(X11Connection& x, XId window, XId property, XId type = 0);
    // Nothing when the window or the property is missing or of another type.
    std::optional<PropertyValue> take();

private:
    PendingReply reply_;
};

// Where a window is: whether it is viewable, and its own area (without any frame) in root
// coordinates.
struct WindowPlacement {
    bool viewable = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class PendingPlacement {
public:
    PendingPlacement(X11Connection& x, XId window);
    // Nothing when the window is gone.
    std::optional<WindowPlacement> take();

private:
    PendingReply attributes_;
    PendingReply geometry_;
    PendingReply origin_;
};

// A text property (UTF8_STRING, STRING or COMPOUND_TEXT) as UTF-8.
std::optional<std::string> text_of(X11Connection& x, const PropertyValue& value);
// The class half of a WM_CLASS value.
std::optional<std::string> class_of(const PropertyValue& value);

}  // namespace quillet::platform
