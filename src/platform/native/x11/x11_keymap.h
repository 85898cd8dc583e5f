// The keyboard's virtual key codes (the macOS ANSI layout the program speaks) mapped to X keysyms.
#pragma once

#include <optional>

namespace quillet::platform {

// The keysym of a virtual key code: letters, digits, Return, Tab, Space, Delete (BackSpace),
// Escape, forward delete and the arrows; nothing for any other code.
std::optional<unsigned long> keysym_for_key_code(int key_code);

}  // namespace quillet::platform
