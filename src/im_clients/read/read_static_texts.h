// Reading a chat whose messages are plain static texts at one depth of the main window, as 凯沃's
// web view shows them: collected outside any list (the sidebar) and parsed into messages.
#pragma once

#include <vector>

#include "common/chat_message.h"

namespace quillet::im {

class ChatProgramAdapter;

// Right after activation the window list can still be empty.
inline constexpr int WINDOW_LIST_ATTEMPTS = 5;
inline constexpr double WINDOW_LIST_RETRY_SECONDS = 0.15;

// Brings the program to the front and reads its last max_messages messages, oldest first; empty
// on any failure.
std::vector<ChatMessage> read_static_texts(ChatProgramAdapter& program, int max_messages);

}  // namespace quillet::im
