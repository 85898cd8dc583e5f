/*
 * Thin steps over the current platform object that keep no state of their own. A text paste is put
 * together by the caller: set_clipboard first, then paste, which takes whatever the clipboard
 * holds at that moment.
 */
#include "input/input_primitives.h"

#include "platform/platform.h"

namespace quillet::input {

std::optional<platform::AXValue> get_ax_attr(const platform::AXElement& element, std::string_view attribute)
{
    platform::AXResult result = platform::current().copy_attribute_value(element, attribute);
    // Every error code becomes an empty result, so callers cannot tell a missing attribute from a
    // stale element.
    if (result.error != platform::AX_ERROR_SUCCESS)
        return std::nullopt;
    return std::move(result.value);
}

void set_clipboard(const std::string& text)
{
    platform::Platform& desktop = platform::current();
    desktop.pasteboard_clear();
    desktop.pasteboard_set_string(text, platform::PASTEBOARD_TYPE_STRING);
}

std::string get_clipboard()
{
    return platform::current().pasteboard_string(platform::PASTEBOARD_TYPE_STRING).value_or("");
}

void press_key(platform::Key key, platform::Modifiers modifiers)
{
    platform::Platform& desktop = platform::current();
    desktop.post_key_event(key, true, modifiers);
    desktop.sleep_seconds(KEY_HOLD_SECONDS);
    desktop.post_key_event(key, false, modifiers);
    // Keeps the next key press apart from this key-up; one call blocks for about 0.1 seconds.
    desktop.sleep_seconds(KEY_HOLD_SECONDS);
}

void paste()
{
    press_key(platform::Key::V, platform::Modifier::Primary);
}

bool send_return_to(const std::string& process_name)
{
    return platform::current().send_return(process_name);
}

}  // namespace quillet::input
