#include "input/input_primitives.h"

#include "common/text.h"
#include "platform/platform.h"

namespace quillet::input {

std::optional<platform::AXValue> get_ax_attr(const platform::AXElement& element, std::string_view attribute)
{
    platform::AXResult result = platform::current().copy_attribute_value(element, attribute);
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

void press_key(int keycode, std::uint64_t flags)
{
    platform::Platform& desktop = platform::current();
    desktop.post_key_event(keycode, true, flags);
    desktop.sleep_seconds(KEY_HOLD_SECONDS);
    desktop.post_key_event(keycode, false, flags);
    desktop.sleep_seconds(KEY_HOLD_SECONDS);
}

void paste()
{
    press_key(KEY_V, platform::EVENT_FLAG_MASK_COMMAND);
}

std::string return_script(std::string_view process_name)
{
    const std::string quoted = text::replace_all(text::replace_all(process_name, "\\", "\\\\"), "\"", "\\\"");
    return "tell application \"System Events\"\n"
           "    tell process \""
        + quoted
        + "\"\n"
          "        key code "
        + std::to_string(KEY_RETURN)
        + "\n"
          "    end tell\n"
          "end tell";
}

void send_return_to(std::string_view process_name)
{
    platform::current().run_osascript(return_script(process_name));
}

}  // namespace quillet::input
