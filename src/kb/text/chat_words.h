// The look-up units of a chat: words rather than stray characters. Chinese is cut into words,
// chat noise is dropped word by word, codes stay whole, and both scripts fold to one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

struct ChatUnit {
    enum class Kind {
        word,  // a Chinese word of two or more characters, or a Latin word
        pair,  // two neighbouring characters of a stretch the dictionary knows no word in
        code,  // a Latin-led code with digits: e7301, err_4410, win10
        digits,  // a run of digits: an error code when the vault holds it, else an order number
    };
    std::string text;  // folded: Simplified, lower case, ASCII
    Kind kind;
};

// The distinct units of the chat in the order they first stand. Greetings, fillers, particles
// and pronouns ("在吗", "麻烦", "谢谢", "的", "我") give nothing, nor does punctuation.
std::vector<ChatUnit> chat_units(std::string_view chat);

}  // namespace quillet::kb
