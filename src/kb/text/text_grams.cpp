/*
 * Turns a text into 64-bit gram ids in one pass: each code point is decoded, folded, then emitted
 * as a Han gram or mixed into the hash of the current Latin word. A Han character directly after
 * another also gives a pair. A word's id is pushed only once something ends it.
 */
#include "kb/text/text_grams.h"

#include "common/text.h"
#include "kb/text/script_fold.h"

namespace quillet::kb {

namespace {

// The tag sits above the payload: single Han ids have both top bits clear, and a pair needs only
// 42 bits.
constexpr GramId PAIR = GramId { 1 } << 62;
constexpr GramId WORD = GramId { 2 } << 62;
constexpr GramId HASH_BITS = (GramId { 1 } << 62) - 1;
constexpr int CODE_POINT_BITS = 21;

bool is_word_character(char32_t cp)
{
    return (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || cp == '_';
}

// FNV-1a over the code points: a vault's few thousand distinct words never meet in 62 bits.
struct WordHash {
    GramId value = 0xcbf29ce484222325ULL;
    void add(char32_t cp)
    {
        value ^= cp;
        value *= 0x100000001b3ULL;
    }
};

}  // namespace

void append_gram_ids(std::string_view text, std::vector<GramId>& out)
{
    char32_t previous_han = 0;  // the last character when it was Han
    bool in_word = false;
    WordHash word;
    const auto end_word = [&] {
        if (in_word)
            out.push_back(WORD | (word.value & HASH_BITS));
        in_word = false;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = fold(text::decode_at(text, pos));
        if (is_han(cp)) {
            end_word();
            out.push_back(cp);
            // 退货款 gives 退, 货, 退货, 款, 货款.
            if (previous_han)
                out.push_back(PAIR | (GramId { previous_han } << CODE_POINT_BITS) | cp);
            previous_han = cp;
            continue;
        }
        previous_han = 0;
        if (is_word_character(cp)) {
            if (!in_word)
                word = {};
            in_word = true;
            word.add(cp);
        } else {
            end_word();
        }
    }
    // A word that runs to the end of the text has nothing after it to close it.
    end_word();
}

}  // namespace quillet::kb
