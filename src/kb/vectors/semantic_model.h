// Vectors learnt from the vault itself: tf-idf over the notes' character grams, reduced by a
// truncated SVD, so that a chat finds the notes whose wording keeps company with its own words
// even where it shares few of them.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillet::kb {

// One gram of the model: its idf and its coordinates on the model's axes.
struct GramAxis {
    float idf = 0;
    std::vector<float> axis;
};

// The grams of one text with how often each stands.
using GramCounts = std::unordered_map<std::string, int>;

GramCounts count_grams(const std::vector<std::string>& grams);

struct SemanticModel {
    int dims = 0;
    std::unordered_map<std::string, GramAxis> grams;
};

// Fits the model on the given texts (at most a few thousand: the caller samples a large vault).
// Grams in fewer than two of them carry no company and stay out. A model of 0 dimensions when
// the texts are too few.
SemanticModel fit_model(const std::vector<GramCounts>& texts, int max_dims);

// The text's unit vector on the model's axes; empty when no gram of it is known. `axis_of`
// gives a gram's entry or null.
std::vector<float> embed(
    const GramCounts& text, int dims, const std::function<const GramAxis*(const std::string&)>& axis_of);

}  // namespace quillet::kb
