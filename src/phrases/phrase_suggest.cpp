/*
 * Ranks library phrases against recent customer messages with a rarity-weighted similarity over
 * character pairs. The messages become a map from bigram to weight and the library becomes a list
 * of distinct candidate texts; counting how many candidates hold each bigram gives its rarity.
 * Scores are then sorted and cut to the limit. Both sides go through character_bigrams, so they
 * must keep sharing its rules for case and run breaks.
 */
#include "phrases/phrase_suggest.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <QChar>

#include "common/text.h"
#include "phrases/phrase_text.h"

namespace quillet::phrases {

namespace {

// phrase points into the caller's library, so a candidate is valid only while that library lives
// unchanged.
struct Candidate {
    std::string group;
    int index = 0;
    const Json* phrase = nullptr;
    std::string text;
    std::vector<Bigram> bigrams;
};

// The newest customer message weighs 1, the one before it half as much, and so on.
std::unordered_map<Bigram, double> query_weights(const std::vector<ChatMessage>& messages)
{
    std::unordered_map<Bigram, double> weights;
    double weight = 1;
    std::size_t taken = 0;
    for (auto message = messages.rbegin(); message != messages.rend() && taken < SUGGESTION_MESSAGES;
         ++message) {
        // Skipping the agent's own message uses up neither a weight step nor one of the counted
        // messages.
        if (message->sender && text::trim(*message->sender) == "我")
            continue;
        for (const Bigram bigram : character_bigrams(message->content)) {
            double& kept = weights[bigram];
            // A new entry starts at 0. Taking the maximum rather than a sum means a pair repeated
            // over messages weighing 1 and 0.5 keeps 1, not 1.5.
            kept = std::max(kept, weight);
        }
        weight /= 2;
        ++taken;
    }
    return weights;
}

// Each text once, where it first stands: a copy in another group is no second answer, and must
// not make the text's pairs look common.
std::vector<Candidate> candidates(const Library& library)
{
    std::vector<Candidate> all;
    if (!library.is_object())
        return all;
    std::unordered_set<std::string> texts;
    for (const auto& [group, list] : library.items()) {
        if (!list.is_array())
            continue;
        int index = 0;
        for (const Json& phrase : list) {
            // index advances for every array entry, including those dropped below, so it stays the
            // position in the stored group.
            Candidate candidate { group, index++, &phrase, phrase_full_text(phrase), {} };
            candidate.bigrams = character_bigrams(candidate.text);
            if (!candidate.bigrams.empty() && texts.insert(candidate.text).second)
                all.push_back(std::move(candidate));
        }
    }
    return all;
}

}  // namespace

std::vector<Bigram> character_bigrams(std::string_view text)
{
    std::vector<Bigram> bigrams;
    std::unordered_set<Bigram> seen;
    const std::u32string points = text::code_points(text);
    char32_t previous = 0;  // none: the run has just begun
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A placeholder is no word of the phrase's.
        if (points[i] == U'{' && i + 1 < points.size() && points[i + 1] == U'{') {
            // The search starts after the opening braces, and i lands on the last closing brace so
            // that the loop's increment steps past it. Without a closing pair, the brace falls
            // through and merely ends the run, and the text after it is still read.
            const std::u32string::size_type close = points.find(U"}}", i + 2);
            if (close != std::u32string::npos) {
                i = close + 1;
                previous = 0;
                continue;
            }
        }
        if (!QChar::isLetterOrNumber(points[i])) {
            previous = 0;
            continue;
        }
        const char32_t point = QChar::toLower(points[i]);
        if (previous != 0) {
            // The earlier code point fills the high 32 bits and the later one the low 32, so order
            // matters: "ab" and "ba" differ. "Ab1" gives the pairs "ab" and "b1".
            const Bigram bigram = (static_cast<Bigram>(previous) << 32) | point;
            if (seen.insert(bigram).second)
                bigrams.push_back(bigram);
        }
        previous = point;
    }
    return bigrams;
}

std::vector<Suggestion> suggest_phrases(
    const Library& library, const std::vector<ChatMessage>& messages, const UseCount& uses, std::size_t limit)
{
    const std::unordered_map<Bigram, double> query = query_weights(messages);
    if (query.empty() || limit == 0)
        return {};
    const std::vector<Candidate> all = candidates(library);
    std::unordered_map<Bigram, int> holders;
    for (const Candidate& candidate : all)
        for (const Bigram bigram : candidate.bigrams)
            ++holders[bigram];

    // Each phrase as a vector of its bigrams' rarity, measured against the weighted query; the
    // query's own length is the same for every phrase and left out.
    const double total = static_cast<double>(all.size()) + 1;
    struct Ranked {
        std::size_t candidate;
        double score;
        int uses;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < all.size(); ++i) {
        double shared = 0;
        double length = 0;
        for (const Bigram bigram : all[i].bigrams) {
            const double rarity = std::log(total / holders[bigram]);
            length += rarity * rarity;
            if (const auto asked = query.find(bigram); asked != query.end())
                shared += asked->second * rarity * rarity;
        }
        if (shared > 0) {
            const int count = uses ? uses(all[i].group, *all[i].phrase) : 0;
            // Dividing by the vector's length stops long phrases from winning by size. Two pairs
            // of rarity 2, one of them asked with weight 0.5, give shared 2 and length 8, so the
            // score is 2 / sqrt(8), about 0.71. A positive shared implies a positive length, so
            // the division is defined.
            ranked.push_back({ i, shared / std::sqrt(length), count });
        }
    }
    // Candidates enter in library order, and the stable sort preserves it where both score and use
    // count are equal.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.score != b.score ? a.score > b.score : a.uses > b.uses;
    });

    std::vector<Suggestion> chosen;
    for (const Ranked& hit : ranked) {
        if (chosen.size() == limit)
            break;
        const Candidate& candidate = all[hit.candidate];
        chosen.push_back({ candidate.group, candidate.index, hit.score });
    }
    return chosen;
}

}  // namespace quillet::phrases
