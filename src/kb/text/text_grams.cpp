#include "kb/text/text_grams.h"

#include "kb/text/script_fold.h"

namespace quillet::kb {

namespace {

bool is_word_character(char32_t cp)
{
    return (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || cp == '_';
}

}  // namespace

std::vector<std::string> text_grams(std::string_view text)
{
    const std::u32string folded_text = folded(text);
    const std::u32string_view all(folded_text);
    std::vector<std::string> grams;
    std::size_t i = 0;
    while (i < all.size()) {
        std::size_t end = i + 1;
        if (is_han(all[i])) {
            while (end < all.size() && is_han(all[end]))
                ++end;
            for (std::size_t c = i; c < end; ++c) {
                grams.push_back(to_utf8(all.substr(c, 1)));
                if (c + 1 < end)
                    grams.push_back(to_utf8(all.substr(c, 2)));
            }
        } else if (is_word_character(all[i])) {
            while (end < all.size() && is_word_character(all[end]))
                ++end;
            grams.push_back(to_utf8(all.substr(i, end - i)));
        }
        i = end;
    }
    return grams;
}

}  // namespace quillet::kb
