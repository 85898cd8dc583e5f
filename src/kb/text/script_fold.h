// One spelling for chats and notes alike: full-width forms as ASCII, Latin letters in lower case,
// Traditional characters as their Simplified forms, so that 我想退貨 finds a note on 退货.
#pragma once

#include <string>
#include <string_view>

namespace quillet::kb {

// The text's code points folded as above (undecodable bytes as U+FFFD).
std::u32string folded(std::string_view text);

// One code point folded as above.
char32_t fold(char32_t cp);

std::string to_utf8(std::u32string_view code_points);

bool is_han(char32_t cp);

}  // namespace quillet::kb
