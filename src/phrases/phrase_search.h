// The quick picker's search over every phrase of every group: by the text, by full pinyin and by
// pinyin initials ("tk" finds 退款), with one typo forgiven in Latin queries of four letters or
// more; hits ordered by how well they match, then by use. The pinyin of each text is computed
// once and kept across rebuilds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "phrases/phrase_store.h"
#include "phrases/pinyin.h"

namespace quillet::phrases {

struct SearchEntry {
    std::string group;
    int index = 0;  // in the group
    std::string preview;  // phrase_preview_text
    std::string lowered;  // the preview, lower-cased
    const Pinyin* pinyin = nullptr;  // into the index's cache
    int uses = 0;  // sends counted so far
};

// How a hit matched, best first.
enum class MatchKind { Text, PinyinPrefix, Pinyin, Typo };

struct SearchHit {
    std::size_t entry = 0;
    MatchKind kind = MatchKind::Text;
};

class PhraseIndex {
public:
    // Every phrase of the library, groups and phrases in library order.
    void rebuild(const Library& library);
    // Each entry's count of uses, from the given lookup.
    void set_uses(const std::function<int(const SearchEntry&)>& uses);

    const std::vector<SearchEntry>& entries() const { return entries_; }
    // At most `limit` hits. A blank query gives every phrase, the most used first; otherwise
    // better matches come first, then more used ones, then library order.
    std::vector<SearchHit> search(std::string_view query, std::size_t limit) const;

private:
    std::vector<SearchEntry> entries_;
    std::unordered_map<std::string, Pinyin> pinyin_cache_;
};

// The least number of edits (insert, delete, replace a byte) that turns some part of `text` into
// `pattern`; patterns longer than 64 bytes count as never found.
std::size_t edits_to_find(std::string_view pattern, std::string_view text);

}  // namespace quillet::phrases
