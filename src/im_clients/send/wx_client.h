// WeChat Work as the sender and quillet-send reach it: the served client's profile run by the one
// adapter, known only by its name 企业微信; its process, the shared application element, the chat
// input and the message table.
#pragma once

#include <optional>
#include <vector>

#include "common/chat_message.h"
#include "platform/ax_element.h"

namespace quillet::im {

class ChatProgramAdapter;

// WeChat Work's localized name, and the process name its Return goes to.
inline constexpr const char* WX_APP_NAME = "企业微信";

// The one WeChat Work program of the process, on the served profile.
ChatProgramAdapter& wechat_work_program();

// Return sent to WeChat Work.
void press_enter();

// A process named WX_APP_NAME is running.
bool is_wx_running();
// Brings the client to the front and lets it settle; prints "[错误] 企业微信未运行" and gives
// false when it is not running.
bool activate_wx();

// The client's application element, created once per process and shared by every thread; nothing
// while the client is not running.
std::optional<platform::AXElement> wx_app_element();

// Focuses the chat input, the shallowest text area below the first window whatever it holds,
// and returns it; nothing when there is none or it takes no text.
std::optional<platform::AXElement> focus_chat_input();

// The last max_messages messages of the open chat, oldest first, with content and time and no
// sender; empty when the client, its window or its message table cannot be reached.
std::vector<ChatMessage> read_chat_messages(int max_messages = 20);

}  // namespace quillet::im
