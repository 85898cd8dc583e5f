// ChatMessage: one message read from the open chat, oldest first in lists.
#pragma once

#include <optional>
#include <string>

namespace quillet {

struct ChatMessage {
    std::string content;  // non-empty text, lines joined with line feeds
    std::optional<std::string> time;  // as the client shows it
    std::optional<std::string> sender;  // absent or blank reads as "对方"

    bool operator==(const ChatMessage&) const = default;
};

}  // namespace quillet
