// Vectors learnt from the vault itself: tf-idf over the notes' character grams, reduced by a
// truncated SVD, so that a chat finds the notes whose wording keeps company with its own words
// even where it shares few of them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kb/text/text_grams.h"

namespace quillet::kb {

// The distinct grams of one text with how often each stands, in the order of their ids.
using GramCounts = std::vector<std::pair<GramId, int>>;

// Counts the grams of one text after another in an open-addressing table kept between texts:
// a vault's notes are counted without a map node or a sort per note.
class GramCounter {
public:
    GramCounts count(const std::vector<GramId>& grams);

private:
    std::vector<std::uint32_t> slots_;  // 1 + the gram's place in the counts, 0 when free
    std::vector<std::size_t> taken_;
};

// Grams with their idf and their coordinates on the model's axes, the coordinates of each
// gram contiguous: the fitted model, or the part of a stored one that a text needs.
struct GramTable {
    int dims = 0;
    std::unordered_map<GramId, std::uint32_t> row;
    std::vector<float> idf;
    std::vector<float> axes;  // dims floats per row

    void add(GramId gram, float gram_idf, const float* axis);
    const float* axis(std::uint32_t at) const { return axes.data() + static_cast<std::size_t>(at) * dims; }
};

// Fits the model on the given texts (at most a few thousand: the caller samples a large vault).
// Grams in fewer than two of them carry no company and stay out. A model of 0 dimensions when
// the texts are too few.
GramTable fit_model(const std::vector<const GramCounts*>& texts, int max_dims);

// The text's unit vector on the table's axes; empty when no gram of it is in the table.
std::vector<float> embed(const GramCounts& text, const GramTable& table);

}  // namespace quillet::kb
