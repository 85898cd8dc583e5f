// The pinyin of a phrase's text, for searches typed in Latin letters: the full syllables
// ("退款" gives "tuikuan") and their initials ("tk"). Chinese characters go through ICU's
// Han-Latin transliteration (one reading each, tones dropped); other letters and digits stay,
// lower-cased; spaces and punctuation go. Interface thread only.
#pragma once

#include <string>
#include <string_view>

namespace quillet::phrases {

struct Pinyin {
    std::string full;
    std::string initials;

    bool operator==(const Pinyin&) const = default;
};

// Each distinct character is transliterated once and remembered for the program's lifetime.
Pinyin pinyin_of(std::string_view text);

}  // namespace quillet::phrases
