// Synthetic keys and left-button clicks, delivered as if they came from the hardware, and Return
// sent to a named program. Every call may come from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace quillet::platform {

// The keys the send paths press.
enum class Key { A, V, Return };

// A modifier held with a key. Primary is the shortcut modifier: ⌘ on macOS, Ctrl elsewhere.
enum class Modifier : std::uint8_t { Primary = 1 };

// The modifiers held with a key; empty for a bare key.
class Modifiers {
public:
    constexpr Modifiers() = default;
    constexpr Modifiers(Modifier modifier)  // NOLINT(google-explicit-constructor): one reads as a set
        : bits_(static_cast<std::uint8_t>(modifier))
    {
    }

    constexpr bool has(Modifier modifier) const { return (bits_ & static_cast<std::uint8_t>(modifier)) != 0; }
    bool operator==(const Modifiers&) const = default;

private:
    std::uint8_t bits_ = 0;
};

enum class MouseEventType { LeftMouseDown, LeftMouseUp, LeftMouseDragged };

class InputEvents {
public:
    virtual ~InputEvents() = default;

    // One key going down or up, with the modifiers held around it, to whichever program has the
    // keyboard focus. Nothing reaches a program without the accessibility permission (where the
    // desktop has one) or without a way to post events; neither is reported.
    virtual void post_key_event(Key key, bool key_down, Modifiers modifiers) = 0;
    // The pointer moves to a global point (origin top left) and the left button goes down or up
    // there; a drag only moves. Dropped as post_key_event drops keys.
    virtual void post_mouse_event(MouseEventType type, PointF point) = 0;
    // Return pressed in the program whose process goes by `process`, only while that program owns
    // the active window, so that the key can never land in another program. True once the key has
    // been delivered; false, with nothing typed, when another program (or none) is active, when
    // no running program goes by that name, or when events cannot be posted. Any name is taken as
    // it is, quotes and backslashes included.
    virtual bool send_return(const std::string& process) = 0;
};

}  // namespace quillet::platform
