// Reading a chat kept in a message table, as WeChat Work shows it: the table at the profile's
// exact depth below the first window, one message per row with content and time.
#pragma once

#include <vector>

#include "common/chat_message.h"

namespace quillet::im {

class ChatProgramAdapter;

// The last max_messages messages, oldest first, with no sender; empty when the program, its
// window or the table cannot be reached.
std::vector<ChatMessage> read_message_table(ChatProgramAdapter& program, int max_messages);

}  // namespace quillet::im
