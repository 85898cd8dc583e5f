// The generic input steps every send path is made of: attribute reads, the plain-text
// clipboard, key presses with their hold time, and Return sent to a named program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ax_element.h"
#include "platform/input_events.h"

namespace quillet::input {

// Wait after posting a key-down, and again after its key-up.
inline constexpr double KEY_HOLD_SECONDS = 0.05;

// The attribute's value, or nothing when the read fails.
std::optional<platform::AXValue> get_ax_attr(const platform::AXElement& element, std::string_view attribute);

// Replaces the clipboard with plain text.
void set_clipboard(const std::string& text);
// The clipboard's plain text, or "" when it holds none (a picture reads as "").
std::string get_clipboard();

// One key press: key-down with the modifiers, hold, key-up with the same modifiers, hold.
void press_key(platform::Key key, platform::Modifiers modifiers = {});
// Ctrl+V (⌘V on macOS).
void paste();

// Return to the named process while it owns the active window (platform::send_return); false
// when nothing was typed. Return is never posted as a plain key event: the clients drop a posted
// bare Return.
bool send_return_to(const std::string& process_name);

}  // namespace quillet::input
