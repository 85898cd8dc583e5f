// Turns the static texts of 凯沃's chat, in display order, into messages: a header of a time line
// and a sender line, then the message's lines, with the filter tabs and icon glyphs left out.
#pragma once

#include <string>
#include <vector>

#include "common/chat_message.h"

namespace quillet::im {

// Blank, or nothing but icon-font glyphs (Private Use Area U+E000 to U+F8FF).
bool is_junk(const std::string& text);

// The last max_messages messages, oldest first. A message without a sender line is from "对方".
std::vector<ChatMessage> parse_kaiwo_messages(const std::vector<std::string>& texts, int max_messages = 20);

}  // namespace quillet::im
