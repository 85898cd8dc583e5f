/*
 * Builds two Latin search keys from UTF-8 text in one pass, one of whole syllables and one of
 * first letters. ASCII letters and digits go into both keys directly, while Han characters are
 * looked up in a shared cache that falls back to an ICU transliterator. The cache and the
 * transliterator are filled lazily without a lock, so calls must stay on one thread.
 */
#include "phrases/pinyin.h"

#include <memory>
#include <unordered_map>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace quillet::phrases {

namespace {

// The syllable of one Chinese character, empty for one ICU cannot read; built the first time
// a search needs it, since opening the transliterator costs milliseconds.
class Syllables {
public:
    // The returned reference stays valid as the cache grows, because unordered_map does not move
    // its elements on rehashing.
    const std::string& of(UChar32 character)
    {
        const auto found = cache_.find(character);
        if (found != cache_.end())
            return found->second;
        std::string syllable;
        if (translit() != nullptr) {
            icu::UnicodeString text(character);
            translit_->transliterate(text);
            for (int32_t i = 0; i < text.length(); ++i) {
                const char16_t unit = text.charAt(i);
                // Only ASCII letters are kept, so a character the transliterator leaves unchanged
                // ends up with an empty syllable.
                if (unit < 0x80 && u_isalpha(unit))
                    syllable.push_back(static_cast<char>(u_tolower(unit)));
            }
        }
        return cache_.emplace(character, std::move(syllable)).first->second;
    }

private:
    icu::Transliterator* translit()
    {
        if (!opened_) {
            // Set before the attempt, so a failed open is not retried for every character;
            // syllables are then cached as empty.
            opened_ = true;
            UErrorCode status = U_ZERO_ERROR;
            translit_.reset(
                icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
            if (U_FAILURE(status))
                translit_.reset();
        }
        return translit_.get();
    }

    bool opened_ = false;
    std::unique_ptr<icu::Transliterator> translit_;
    std::unordered_map<UChar32, std::string> cache_;
};

Syllables& syllables()
{
    static Syllables shared;
    return shared;
}

bool is_han(UChar32 character)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(character, &status) == USCRIPT_HAN;
}

}  // namespace

Pinyin pinyin_of(std::string_view text)
{
    Pinyin result;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 character = 0;
        // The macro advances offset even over ill-formed bytes, for which it yields a negative
        // value, so skipping them cannot stall the loop.
        U8_NEXT(text.data(), offset, length, character);
        if (character < 0)
            continue;
        if (character < 0x80) {
            if (u_isalnum(character)) {
                const char lower = static_cast<char>(u_tolower(character));
                result.full.push_back(lower);
                result.initials.push_back(lower);
            }
            continue;
        }
        if (!is_han(character))
            continue;
        const std::string& syllable = syllables().of(character);
        // An empty syllable has no front(), and skipping it keeps both keys in step.
        if (syllable.empty())
            continue;
        result.full += syllable;
        // One letter per character: a syllable "zhong" adds "z", not "zh".
        result.initials.push_back(syllable.front());
    }
    return result;
}

}  // namespace quillet::phrases
