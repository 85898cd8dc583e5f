// The toolbox the adapters share to drive a client the way a user would: find and activate it
// by name, search its accessibility tree for the chat input and message table, focus, use the
// clipboard, paste and send, and read a message table back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/chat_message.h"
#include "platform/ax_element.h"
#include "platform/workspace.h"

namespace quillet::ax {

inline constexpr double ACTIVATION_SETTLE_SECONDS = 0.1;
inline constexpr double PASTE_TO_RETURN_SECONDS = 0.1;
// A message table lies at least this deep; shallower tables belong to other parts of the window.
inline constexpr int MSG_TABLE_MIN_DEPTH = 4;

// The first running application whose localized name is exactly `app_name`.
std::optional<platform::RunningApplication> get_running_app(const std::string& app_name);
bool is_app_running(const std::string& app_name);
// Brings the application to the front and waits for it to settle; false when it is not running.
bool activate_app(const std::string& app_name);
// The same for an application already looked up; false for nothing.
bool activate_running(const std::optional<platform::RunningApplication>& app);
// The application's root element, or nothing when it is not running.
std::optional<platform::AXElement> get_ax_element(const std::string& app_name);

// The window of largest area (an earlier one wins a tie; a size that cannot be read, or an area
// of 0, never wins). The main window, since a small pop-up can come first in the list.
std::optional<platform::AXElement> get_largest_window(const std::vector<platform::AXElement>& windows);

// The shallowest "AXTextArea" within max_depth; unless allow_with_value, one holding text (a
// message of the history) is passed over, though its children are still searched.
std::optional<platform::AXElement> bfs_find_input(
    const platform::AXElement& root, int max_depth = 10, bool allow_with_value = false);
// Whether the element takes text: its value can be set and it reads as enabled. A message of
// the history is a text area too, but a read-only one.
bool is_editable_input(const platform::AXElement& element);
// bfs_find_input, then gives the input keyboard focus and returns it. Nothing, and nothing
// focused, when no text area is found or the one found is no editable input.
std::optional<platform::AXElement> focus_input(
    const platform::AXElement& root, int max_depth = 10, bool allow_with_value = false);
// Whether the input's value holds `text`, line breaks compared as line feeds: the sign that a
// paste reached it.
bool input_holds_text(const platform::AXElement& input, const std::string& text);
// The first "AXTable" found at a depth from MSG_TABLE_MIN_DEPTH to max_depth.
std::optional<platform::AXElement> bfs_find_msg_table(const platform::AXElement& root, int max_depth = 8);

void set_clipboard_text(const std::string& text);
std::string get_clipboard_text();
// Puts the image file on the clipboard as PNG ("public.png"), the form the clients accept.
// Throws std::invalid_argument "无法加载图片: <path>" or "无法将图片转换为 PNG 格式：<path>".
void set_clipboard_png(const std::string& path);

// Ctrl+V (⌘V on macOS), the delay, then Return to the process (input::send_return_to).
void paste_and_send(const std::string& app_name, double delay = PASTE_TO_RETURN_SECONDS);
// The same with a check before Return: false, and no Return, when `input` does not then hold
// `text` (the paste went elsewhere or nowhere).
bool paste_checked_and_send(const platform::AXElement& input, const std::string& text,
    const std::string& app_name, double delay = PASTE_TO_RETURN_SECONDS);

// Some clients report a message's value twice in a row: "你好你好" reads as "你好".
std::string dedup_ax_value(const std::string& value);

// The last max_messages of the messages, oldest first; none for a limit of 0 or less.
std::vector<ChatMessage> last_messages(std::vector<ChatMessage> messages, int max_messages);

// The last max_messages messages of a message table, oldest first, with content and time.
std::vector<ChatMessage> read_messages_from_table(const platform::AXElement& table, int max_messages = 20);
// A cell's content (its first non-empty text area, repaired for doubling) and time (its last
// non-empty static text).
std::pair<std::optional<std::string>, std::optional<std::string>> extract_cell_fields(
    const platform::AXElement& cell);

}  // namespace quillet::ax
