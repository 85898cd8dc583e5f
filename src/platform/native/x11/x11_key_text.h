// Key texts as the settings write them ("Ctrl+Alt+1") turned into an X key symbol and the
// modifier mask held with it.
#pragma once

#include <optional>
#include <string>

namespace quillet::platform {

struct X11KeyChord {
    unsigned long keysym = 0;
    unsigned int modifiers = 0;  // ControlMask, Mod1Mask (Alt), ShiftMask, Mod4Mask (Meta)

    bool operator==(const X11KeyChord&) const = default;
};

// Nothing when the text is not one key with its modifiers, or names a key X has no symbol for.
std::optional<X11KeyChord> parse_key_text(const std::string& text);

}  // namespace quillet::platform
