// The values the panel itself knows for a message's placeholders: the customer's name from the
// last chat read and the clipboard's text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/chat_message.h"
#include "phrases/template_vars.h"

namespace quillet::phrases {

// The sender of the newest message that names someone other than the agent: not blank, not
// "我" (the agent) and not "对方" (a reader's word for an unnamed customer). Nothing otherwise.
std::optional<std::string> customer_name(const std::vector<ChatMessage>& messages);

// 客户名 when the chat named the customer, 剪贴板 when the clipboard holds text.
TemplateValues known_values(const std::vector<ChatMessage>& last_read, const std::string& clipboard_text);

}  // namespace quillet::phrases
