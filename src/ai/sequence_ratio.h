// The Ratcliff/Obershelp ("gestalt") similarity of two texts compared code point by code point,
// with the popular-character rule for long second texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet::ai {

// From this length of b on, characters occurring more than len(b) / 100 + 1 times in b are
// popular: they cannot start a match, only extend one.
inline constexpr std::size_t POPULAR_MIN_LENGTH = 200;

// Number of characters in the matching blocks of a and b.
std::size_t matching_characters(std::u32string_view a, std::u32string_view b);

// 2·M / (len a + len b), or 1.0 when both are empty.
double sequence_ratio(std::u32string_view a, std::u32string_view b);

// The code points of a UTF-8 text (an invalid byte counts as one U+FFFD).
std::u32string code_points(std::string_view utf8);

}  // namespace quillet::ai
