// The Traditional-to-Simplified table is read once from OpenCC, character by character: notes
// are folded at index time, where a phrase-level conversion of every note would cost more than
// the rest of the indexing, and a chat must fold exactly as the notes do.
#include "kb/text/script_fold.h"

#include <opencc/opencc.h>

#include <vector>

#include "common/text.h"

namespace quillet::kb {

namespace {

constexpr char32_t FIRST_FOLDED = 0x3400;
constexpr char32_t LAST_FOLDED = 0xFAFF;

std::vector<char32_t> read_simplified_forms()
{
    std::vector<char32_t> table(LAST_FOLDED - FIRST_FOLDED + 1, 0);
    opencc_t converter = opencc_open(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
    if (converter == reinterpret_cast<opencc_t>(-1))
        return table;
    std::string all;
    for (char32_t cp = FIRST_FOLDED; cp <= LAST_FOLDED; ++cp) {
        text::append_utf8(all, cp);
        all += '\n';
    }
    if (char* converted = opencc_convert_utf8(converter, all.data(), all.size())) {
        // One line per character, in order; a line that is no single character is left alone.
        std::string_view lines(converted);
        char32_t cp = FIRST_FOLDED;
        for (std::size_t start = 0; start < lines.size() && cp <= LAST_FOLDED; ++cp) {
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            const std::u32string line = text::code_points(lines.substr(start, end - start));
            if (line.size() == 1 && line[0] != cp)
                table[cp - FIRST_FOLDED] = line[0];
            start = end + 1;
        }
        opencc_convert_utf8_free(converted);
    }
    opencc_close(converter);
    return table;
}

char32_t simplified(char32_t cp)
{
    static const std::vector<char32_t> table = read_simplified_forms();
    if (cp < FIRST_FOLDED || cp > LAST_FOLDED)
        return cp;
    const char32_t to = table[cp - FIRST_FOLDED];
    return to ? to : cp;
}

}  // namespace

bool is_han(char32_t cp)
{
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

char32_t fold(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)  // full-width ASCII
        cp -= 0xFEE0;
    if (cp >= 'A' && cp <= 'Z')
        return cp + ('a' - 'A');
    return cp >= FIRST_FOLDED ? simplified(cp) : cp;
}

std::u32string folded(std::string_view text)
{
    std::u32string out = text::code_points(text);
    for (char32_t& cp : out)
        cp = fold(cp);
    return out;
}

std::string to_utf8(std::u32string_view code_points)
{
    std::string out;
    for (const char32_t cp : code_points)
        text::append_utf8(out, cp);
    return out;
}

}  // namespace quillet::kb
