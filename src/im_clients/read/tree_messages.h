// Turning the items of a chat's accessibility tree into messages: each item's texts in tree order,
// its sender, time and text picked by position as the profile says, headers drawn once over a
// group of messages carried on, and items that hold no message (day separators, notices) left out.
#pragma once

#include <string>
#include <vector>

#include "common/chat_message.h"
#include "im_clients/profiles/client_profiles.h"

namespace quillet::im {

// One item of the container: its texts, in tree order.
struct TreeItem {
    std::vector<std::string> texts;
    bool own = false;  // drawn as the agent's (aligned right): its sender reads as "我"
};

// The messages, oldest first, senders as the program shows them.
std::vector<ChatMessage> tree_items_to_messages(const std::vector<TreeItem>& items, const TreeMessages& tree);

}  // namespace quillet::im
