// The 凯沃 adapter: an enterprise client whose web view exposes a deep accessibility tree. It sends
// through its focused chat input and reads the chat from static texts at one fixed depth.
#pragma once

#include <vector>

#include "im_clients/named_client.h"

namespace quillet::im {

class KaiwoAdapter : public NamedClientAdapter {
public:
    static constexpr const char* CLIENT_ID = "kaiwo";
    // The name Return is sent to.
    static constexpr const char* PROCESS_NAME = "凯沃";
    // Right after activation the window list can still be empty.
    static constexpr int WINDOW_LIST_ATTEMPTS = 5;
    static constexpr double WINDOW_LIST_RETRY_SECONDS = 0.15;

    KaiwoAdapter();

    // Focuses the chat input, then pastes the text blocks as one message, or all blocks as one
    // picture when any is an image. Raises UnsupportedClientAction when the input is not found
    // or the picture cannot be composed.
    bool send_blocks(const BlockList& blocks) override;
    // Brings 凯沃 to the front and parses the static texts of its open chat.
    std::vector<ChatMessage> read_chat_messages(int max_messages = 20) override;
};

}  // namespace quillet::im
