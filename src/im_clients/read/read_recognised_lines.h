// Reading a chat by text recognition of the program's main window, line by line, within the
// profile's region and split by its line pattern (profile_chat_lines.h).
#pragma once

#include <vector>

#include "common/chat_message.h"

namespace quillet::im {

class ChatProgramAdapter;

// The last max_messages lines as messages, oldest first; empty when the program has no window
// on screen or its capture fails. A recognizer that read nothing and says why (missing language
// data) raises UnsupportedClientAction with its sentence.
std::vector<ChatMessage> read_recognised_lines(ChatProgramAdapter& program, int max_messages);

}  // namespace quillet::im
