// Reading a chat through the program's accessibility tree, exactly as the program holds its text:
// the messages' container, items and texts found by the profile's roles, each found with one
// search of the desktop's (tree_messages.h turns them into messages). A tree without messages is
// read by recognition instead.
#pragma once

#include <optional>
#include <vector>

#include "common/chat_message.h"
#include "platform/ax_element.h"

namespace quillet::im {

class ChatProgramAdapter;

// The last max_messages messages, oldest first, the agent's as "我"; by recognition of the window
// when the tree shows none; empty when neither reaches any.
std::vector<ChatMessage> read_accessibility(ChatProgramAdapter& program, int max_messages);

// The messages' container in the program's largest window: the largest (or the rightmost on
// screen) element of the profile's container role and title; nothing when there is none.
std::optional<platform::AXElement> find_message_container(ChatProgramAdapter& program);

}  // namespace quillet::im
