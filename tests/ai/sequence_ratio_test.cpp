/*
 * Checks the similarity measure behind the draft log in two ways. Known pairs have ratios worked
 * out by hand; then TextPairs generates 200 pairs whose match counts must equal those of
 * reference_matches, a slower and plainer implementation. The same pairs go on as UTF-8 through
 * compute_diff, which ties its rounding and its character counts to the reference as well.
 */
#include "ai/sequence_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ai/draft_log.h"
#include "common/text.h"

namespace quillet::ai {
namespace {

// The gestalt matching written out plainly, as a check on the indexed version: positions and
// run lengths in ordered maps, ranges on a stack, the popular characters dropped from the index.
std::size_t reference_matches(const std::u32string& a, const std::u32string& b)
{
    // Positions are added in rising order, which lets the scan below stop at the first one past
    // the range.
    std::map<char32_t, std::vector<std::size_t>> b2j;
    for (std::size_t j = 0; j < b.size(); ++j)
        b2j[b[j]].push_back(j);
    if (b.size() >= 200) {
        for (auto it = b2j.begin(); it != b2j.end();)
            it = it->second.size() > b.size() / 100 + 1 ? b2j.erase(it) : std::next(it);
    }
    std::size_t total = 0;
    // Each entry is a pair of half-open ranges, one in a and one in b, still to be matched. The
    // order they are taken in does not affect the sum.
    std::vector<std::array<std::size_t, 4>> queue { { 0, a.size(), 0, b.size() } };
    while (!queue.empty()) {
        const auto [alo, ahi, blo, bhi] = queue.back();
        queue.pop_back();
        std::size_t besti = alo, bestj = blo, bestsize = 0;
        // Holds, for the previous character of a, the length of the common run ending at each
        // position of b. A run ending at j therefore grows from the entry at j - 1.
        std::map<std::size_t, std::size_t> j2len;
        for (std::size_t i = alo; i < ahi; ++i) {
            std::map<std::size_t, std::size_t> newj2len;
            const auto found = b2j.find(a[i]);
            if (found != b2j.end()) {
                for (std::size_t j : found->second) {
                    if (j < blo)
                        continue;
                    if (j >= bhi)
                        break;
                    const auto prev = j > 0 ? j2len.find(j - 1) : j2len.end();
                    const std::size_t k = newj2len[j] = (prev == j2len.end() ? 0 : prev->second) + 1;
                    // The strict comparison keeps the first of several equally long runs. That
                    // choice decides how the ranges are split and so can change the total.
                    if (k > bestsize) {
                        // With i = 0 and k = 1 the subtraction wraps around and the addition
                        // brings it back to 0, which unsigned arithmetic guarantees.
                        besti = i - k + 1;
                        bestj = j - k + 1;
                        bestsize = k;
                    }
                }
            }
            // A character of a that is not in the index leaves the new map empty, so all runs
            // break there.
            j2len = std::move(newj2len);
        }
        // Here the texts are compared directly, not through the index, so a run can grow over
        // popular characters that were dropped from it.
        while (besti > alo && bestj > blo && a[besti - 1] == b[bestj - 1]) {
            --besti;
            --bestj;
            ++bestsize;
        }
        // If no run was found, besti and bestj still stand at the start of the ranges, so equal
        // characters there are counted even when they are not in the index.
        while (besti + bestsize < ahi && bestj + bestsize < bhi && a[besti + bestsize] == b[bestj + bestsize])
            ++bestsize;
        // Needed for the loop to end: with a size of 0 the right-hand part would be the same
        // ranges again, pushed without end.
        if (bestsize == 0)
            continue;
        total += bestsize;
        // What is left on either side of the run is matched separately, and just where both texts
        // have something left.
        if (alo < besti && blo < bestj)
            queue.push_back({ alo, besti, blo, bestj });
        if (besti + bestsize < ahi && bestj + bestsize < bhi)
            queue.push_back({ besti + bestsize, ahi, bestj + bestsize, bhi });
    }
    return total;
}

// Printing rounds the value to four places and reading it back gives the double nearest to that
// decimal, so results can be compared with plain equality.
double reference_rounded(double x)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", x);
    return std::strtod(buffer, nullptr);
}

std::string utf8(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s)
        text::append_utf8(out, c);
    return out;
}

// Texts of Chinese, Latin, emoji beyond U+FFFF and white space; the second of a pair is mostly
// an edited copy of the first, so that long matches and popular characters both occur.
class TextPairs {
public:
    // A fixed seed gives the same pairs on every run with the same standard library, so a failing
    // pair can be found again by its number.
    explicit TextPairs(unsigned seed)
        : _rng(seed)
    {
    }

    std::pair<std::u32string, std::u32string> next()
    {
        std::u32string a = random_text(pick(0, 2000));
        // One pair in four is unrelated; the others are an edited copy.
        std::u32string b = pick(0, 3) == 0 ? random_text(pick(0, 2000)) : edited(a);
        return { std::move(a), std::move(b) };
    }

private:
    // Both ends are included, hence the size() - 1 where a character is picked.
    std::size_t pick(std::size_t lo, std::size_t hi)
    {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(_rng);
    }

    char32_t random_char()
    {
        static const std::u32string chinese
            = U"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动您好谢请稍候";
        static const std::u32string white = U" \n\u3000\t";
        // Of ten draws, two give a Latin letter, one an emoji, one white space and six Chinese. In
        // 2000 characters each of the four white space characters comes up about 50 times, well
        // over the popularity limit of 2000/100 + 1 = 21.
        switch (pick(0, 9)) {
        case 0:
        case 1:
            return static_cast<char32_t>(U'a' + pick(0, 25));
        case 2:
            return static_cast<char32_t>(0x1F600 + pick(0, 40));
        case 3:
            return white[pick(0, white.size() - 1)];
        default:
            return chinese[pick(0, chinese.size() - 1)];
        }
    }

    std::u32string random_text(std::size_t length)
    {
        std::u32string s;
        for (std::size_t i = 0; i < length; ++i)
            s.push_back(random_char());
        return s;
    }

    std::u32string edited(std::u32string s)
    {
        for (std::size_t edits = pick(0, 12); edits > 0; --edits) {
            // The position may be the very end. The span is then cut to 0, so erasing does nothing
            // and inserting appends.
            const std::size_t at = pick(0, s.size());
            const std::size_t span = std::min(pick(0, 40), s.size() - at);
            switch (pick(0, 2)) {
            case 0:
                s.erase(at, span);
                break;
            case 1:
                s.insert(at, random_text(pick(1, 40)));
                break;
            default:
                s.replace(at, span, random_text(span));
            }
        }
        // Insertions can make the text longer than 2000, the bound that also holds for random
        // texts.
        return s.substr(0, 2000);
    }

    std::mt19937 _rng;
};

TEST(SequenceRatio, KnownPairs)
{
    // 300 different characters, each occurring once, so none of them is popular and none equals 好
    // or 的.
    const std::u32string filler = [] {
        std::u32string s;
        for (char32_t c = 0x4E00; s.size() < 300; ++c)
            s.push_back(c);
        return s;
    }();
    struct Case {
        const char* name;
        std::u32string a, b;
        double ratio;
    };
    // For 300 characters the popularity limit is 300/100 + 1 = 4, and five occurrences exceed it.
    // In the last case 好 starts a run that grows over the five 的 to 6 characters, giving 2·6/(6 +
    // 300) = 12/306.
    const Case cases[] = {
        { "both empty", U"", U"", 1.0 },
        { "one empty", U"好的", U"", 0.0 },
        { "identical", U"您好，已为您查询", U"您好，已为您查询", 1.0 },
        { "one mark added", U"好的", U"好的！", 0.8 },
        { "surrounding white space", U" 好的\n", U"好的", 4.0 / 6.0 },
        { "emoji count as one character", U"😀a", U"😀b", 0.5 },
        // b has 300 characters and 的 five times: 的 is popular and cannot start a match...
        { "popular character cannot start", U"的的的的的",
            filler.substr(0, 150) + U"的的的的的" + filler.substr(150, 145), 0.0 },
        // ...but extends one that 好 starts.
        { "popular character extends", U"好的的的的的",
            filler.substr(0, 150) + U"好的的的的的" + filler.substr(150, 144), 12.0 / 306.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sequence_ratio(c.a, c.b), c.ratio);
    }
}

TEST(SequenceRatio, MatchesAPlainImplementationOnGeneratedTexts)
{
    TextPairs pairs(20240611);
    for (int n = 0; n < 200; ++n) {
        const auto [a, b] = pairs.next();
        SCOPED_TRACE("pair " + std::to_string(n) + ": lengths " + std::to_string(a.size()) + ", "
            + std::to_string(b.size()));
        const std::size_t expected = reference_matches(a, b);
        ASSERT_EQ(matching_characters(a, b), expected);
        const std::size_t total = a.size() + b.size();
        // Two empty texts count as identical, which also avoids dividing zero by zero.
        const double ratio = total ? 2.0 * static_cast<double>(expected) / static_cast<double>(total) : 1.0;
        const DraftDiff diff = compute_diff(utf8(a), utf8(b));
        ASSERT_EQ(diff.similarity, reference_rounded(ratio));
        // The sizes here are code points, so an emoji of four UTF-8 bytes must count as one.
        ASSERT_EQ(diff.orig_len, static_cast<std::int64_t>(a.size()));
        ASSERT_EQ(diff.sent_len, static_cast<std::int64_t>(b.size()));
    }
}

}  // namespace
}  // namespace quillet::ai
