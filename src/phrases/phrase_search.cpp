/*
 * Builds a searchable list of phrases and ranks those a query matches. rebuild fills the entries
 * and their pinyin, and search tries each entry against the lowered query and its Latin form
 * before sorting. Use counts restart at 0 with each rebuild, so set_uses has to follow it. Hits
 * hold positions in entries(), which the next rebuild makes stale.
 */
#include "phrases/phrase_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include <QString>

#include "common/text.h"
#include "phrases/phrase_text.h"

namespace quillet::phrases {

namespace {

// Latin queries of this length or more forgive one edit.
constexpr std::size_t TYPO_MIN_LETTERS = 4;

std::string lower(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

// The query's letters and digits as pinyin is written; empty when it holds anything else.
std::string latin_form(std::string_view query)
{
    // Expects lowered text, as capitals are refused. "xi'an" gives "xian", while a query with a
    // Chinese character gives an empty form and can match by text only.
    std::string latin;
    for (const char c : query) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            latin.push_back(c);
        else if (c != ' ' && c != '\'')
            return {};
    }
    return latin;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::optional<MatchKind> match(const SearchEntry& entry, const std::string& query, const std::string& latin)
{
    // Tried from strongest to weakest, since the first kind that fits is the one used for ranking.
    if (contains(entry.lowered, query))
        return MatchKind::Text;
    // An empty string is a prefix of every string, so without this a query lacking a Latin form
    // would match each entry.
    if (latin.empty())
        return std::nullopt;
    const Pinyin& pinyin = *entry.pinyin;
    if (pinyin.initials.starts_with(latin) || pinyin.full.starts_with(latin))
        return MatchKind::PinyinPrefix;
    if (contains(pinyin.initials, latin) || contains(pinyin.full, latin))
        return MatchKind::Pinyin;
    // One edit turns "tuikuan" into "tuikan", a slip the checks above don't catch.
    if (latin.size() >= TYPO_MIN_LETTERS && edits_to_find(latin, pinyin.full) <= 1)
        return MatchKind::Typo;
    return std::nullopt;
}

}  // namespace

std::size_t edits_to_find(std::string_view pattern, std::string_view text)
{
    // Myers' bit-parallel search: one machine word holds a column of the edit table.
    const std::size_t m = pattern.size();
    if (m == 0)
        return 0;
    if (m > 64)
        return std::numeric_limits<std::size_t>::max();
    std::array<std::uint64_t, 256> peq {};
    for (std::size_t i = 0; i < m; ++i)
        peq[static_cast<unsigned char>(pattern[i])] |= std::uint64_t { 1 } << i;
    const std::uint64_t high = std::uint64_t { 1 } << (m - 1);
    // Before any text, row i of the column costs i, one more per row, so the m low bits are set:
    // for m = 4, high is 8 and pv is 15.
    std::uint64_t pv = m == 64 ? ~std::uint64_t { 0 } : (high << 1) - 1;
    std::uint64_t mv = 0;
    std::size_t score = m;
    std::size_t best = m;
    for (const char c : text) {
        const std::uint64_t eq = peq[static_cast<unsigned char>(c)];
        const std::uint64_t xv = eq | mv;
        const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        std::uint64_t ph = mv | ~(xh | pv);
        std::uint64_t mh = pv & xh;
        // score follows the bottom row, the cost of the whole pattern against a part ending here.
        // For "abcd" in "xabd" it runs 4, 3, 2, 1.
        if ((ph & high) != 0)
            ++score;
        else if ((mh & high) != 0)
            --score;
        // The shift brings in a 0, which keeps row 0 free of cost and so lets a match start
        // anywhere in the text.
        ph <<= 1;
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
        best = std::min(best, score);
    }
    return best;
}

void PhraseIndex::rebuild(const Library& library)
{
    entries_.clear();
    for (const auto& group : library.items()) {
        if (!group.value().is_array())
            continue;
        int index = 0;
        for (const Json& phrase : group.value()) {
            SearchEntry entry { group.key(), index++, phrase_preview_text(phrase), {}, nullptr, 0 };
            entry.lowered = lower(entry.preview);
            // Equal previews share one cached Pinyin. Map elements stay in place when the map
            // grows, so the pointers kept in the entries remain valid.
            auto cached = pinyin_cache_.find(entry.preview);
            if (cached == pinyin_cache_.end())
                cached = pinyin_cache_.emplace(entry.preview, pinyin_of(entry.preview)).first;
            entry.pinyin = &cached->second;
            entries_.push_back(std::move(entry));
        }
    }
}

void PhraseIndex::set_uses(const std::function<int(const SearchEntry&)>& uses)
{
    for (SearchEntry& entry : entries_)
        entry.uses = uses(entry);
}

std::vector<SearchHit> PhraseIndex::search(std::string_view query, std::size_t limit) const
{
    const std::string needle = lower(text::trim(query));
    const std::string latin = latin_form(needle);
    std::vector<SearchHit> hits;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (needle.empty()) {
            hits.push_back({ i, MatchKind::Text });
            continue;
        }
        if (const std::optional<MatchKind> kind = match(entries_[i], needle, latin))
            hits.push_back({ i, *kind });
    }
    const auto better = [this](const SearchHit& a, const SearchHit& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (entries_[a.entry].uses != entries_[b.entry].uses)
            return entries_[a.entry].uses > entries_[b.entry].uses;
        // partial_sort isn't stable; falling back to the position makes the order of full ties
        // definite.
        return a.entry < b.entry;
    };
    const std::size_t kept = std::min(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end(), better);
    hits.resize(kept);
    return hits;
}

}  // namespace quillet::phrases
