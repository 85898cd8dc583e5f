// Chinese words of a run of Han characters, cut by Debian's friso with its own dictionary,
// loaded once per process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

// The words of `han_run` (folded text, Han characters only) in order. Without the dictionary
// every character is a word of its own.
std::vector<std::u32string> han_words(std::u32string_view han_run);

}  // namespace quillet::kb
