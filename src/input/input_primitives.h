// The generic input steps every send path is made of: attribute reads, the plain-text
// clipboard, key presses with their hold time, and Return sent through System Events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ax_element.h"

namespace quillet::input {

inline constexpr int KEY_V = 9;
inline constexpr int KEY_RETURN = 36;
inline constexpr int KEY_A = 0;
// Wait after posting a key-down, and again after its key-up.
inline constexpr double KEY_HOLD_SECONDS = 0.05;

// The attribute's value, or nothing when the read fails.
std::optional<platform::AXValue> get_ax_attr(const platform::AXElement& element, std::string_view attribute);

// Replaces the clipboard with plain text.
void set_clipboard(const std::string& text);
// The clipboard's plain text, or "" when it holds none (a picture reads as "").
std::string get_clipboard();

// One key press: key-down (with the flags when non-zero), hold, key-up with the same flags, hold.
void press_key(int keycode, std::uint64_t flags = 0);
// Cmd+V.
void paste();

// The System Events script that sends Return to a process. The name has every backslash doubled
// and then every double quote escaped, so that it stays one AppleScript string.
std::string return_script(std::string_view process_name);
// Runs return_script through osascript and waits for it. Return is never posted as a key event:
// the clients drop a posted bare Return.
void send_return_to(std::string_view process_name);

}  // namespace quillet::input
