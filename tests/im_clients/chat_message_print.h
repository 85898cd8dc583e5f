// Readable ChatMessage values in test failures.
#pragma once

#include <ostream>

#include "common/chat_message.h"

namespace quillet {

inline void PrintTo(const ChatMessage& message, std::ostream* os)
{
    *os << "{content \"" << message.content << "\", time "
        << (message.time ? "\"" + *message.time + "\"" : "none") << ", sender "
        << (message.sender ? "\"" + *message.sender + "\"" : "none") << "}";
}

}  // namespace quillet
