// A randomized SVD (one power iteration) on the sparse tf-idf matrix: the cost is a few passes
// over the matrix's non-zero entries, which keeps it within the index's rebuild time.
#include "kb/vectors/semantic_model.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <algorithm>
#include <cmath>
#include <random>

namespace quillet::kb {

namespace {

// Extra directions of the random range finder: they make the leading ones accurate.
constexpr int OVERSAMPLING = 8;
// The vocabulary's most common grams, at most.
constexpr std::size_t MAX_GRAMS = 40000;

float sublinear(int count)
{
    return 1.0f + std::log(static_cast<float>(count));
}

}  // namespace

GramCounts count_grams(const std::vector<std::string>& grams)
{
    GramCounts counts;
    for (const std::string& gram : grams)
        ++counts[gram];
    return counts;
}

SemanticModel fit_model(const std::vector<GramCounts>& texts, int max_dims)
{
    SemanticModel model;
    std::unordered_map<std::string, int> document_frequency;
    for (const GramCounts& text : texts) {
        for (const auto& entry : text)
            ++document_frequency[entry.first];
    }
    std::vector<std::pair<int, std::string>> kept;
    for (auto& [gram, df] : document_frequency) {
        if (df >= 2)
            kept.emplace_back(df, gram);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (kept.size() > MAX_GRAMS)
        kept.resize(MAX_GRAMS);
    const auto n = static_cast<Eigen::Index>(texts.size());
    const auto v = static_cast<Eigen::Index>(kept.size());
    const int dims = static_cast<int>(std::min<Eigen::Index>({ max_dims, n - 1, v }));
    if (dims < 2)
        return model;

    std::unordered_map<std::string, int> column;
    std::vector<float> idf(kept.size());
    for (std::size_t c = 0; c < kept.size(); ++c) {
        column.emplace(kept[c].second, static_cast<int>(c));
        idf[c] = std::log((1.0f + static_cast<float>(n)) / (1.0f + static_cast<float>(kept[c].first))) + 1.0f;
    }
    std::vector<Eigen::Triplet<float>> entries;
    for (Eigen::Index row = 0; row < n; ++row) {
        const std::size_t first = entries.size();
        float norm = 0;
        for (const auto& [gram, count] : texts[static_cast<std::size_t>(row)]) {
            const auto it = column.find(gram);
            if (it == column.end())
                continue;
            const float w = sublinear(count) * idf[static_cast<std::size_t>(it->second)];
            entries.emplace_back(row, it->second, w);
            norm += w * w;
        }
        norm = norm > 0 ? 1.0f / std::sqrt(norm) : 0;
        for (std::size_t e = first; e < entries.size(); ++e)
            entries[e] = Eigen::Triplet<float>(entries[e].row(), entries[e].col(), entries[e].value() * norm);
    }
    Eigen::SparseMatrix<float, Eigen::RowMajor> a(n, v);
    a.setFromTriplets(entries.begin(), entries.end());

    const Eigen::Index width = std::min<Eigen::Index>(dims + OVERSAMPLING, std::min(n, v));
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    Eigen::MatrixXf omega(v, width);
    for (Eigen::Index j = 0; j < width; ++j) {
        for (Eigen::Index i = 0; i < v; ++i)
            omega(i, j) = normal(random);
    }
    Eigen::MatrixXf y = a * omega;
    const Eigen::MatrixXf z = a.transpose() * y;
    y = a * z;
    const Eigen::MatrixXf q
        = Eigen::HouseholderQR<Eigen::MatrixXf>(y).householderQ() * Eigen::MatrixXf::Identity(n, width);
    // B = Qᵀ A, held as its transpose; its right singular vectors are the model's axes.
    const Eigen::MatrixXf bt = a.transpose() * q;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> eigen(bt.transpose() * bt);
    Eigen::MatrixXf axes(v, dims);
    for (int d = 0; d < dims; ++d) {
        const Eigen::Index at = width - 1 - d;  // eigenvalues ascend
        const float sigma = std::sqrt(std::max(eigen.eigenvalues()(at), 1e-12f));
        axes.col(d) = bt * eigen.eigenvectors().col(at) / sigma;
    }
    model.dims = dims;
    for (std::size_t c = 0; c < kept.size(); ++c) {
        GramAxis& entry = model.grams[kept[c].second];
        entry.idf = idf[c];
        entry.axis.resize(static_cast<std::size_t>(dims));
        for (int d = 0; d < dims; ++d)
            entry.axis[static_cast<std::size_t>(d)] = axes(static_cast<Eigen::Index>(c), d);
    }
    return model;
}

std::vector<float> embed(
    const GramCounts& text, int dims, const std::function<const GramAxis*(const std::string&)>& axis_of)
{
    std::vector<float> out(static_cast<std::size_t>(dims), 0.0f);
    bool known = false;
    for (const auto& [gram, count] : text) {
        const GramAxis* entry = axis_of(gram);
        if (!entry || entry->axis.size() != out.size())
            continue;
        known = true;
        const float w = sublinear(count) * entry->idf;
        for (std::size_t d = 0; d < out.size(); ++d)
            out[d] += w * entry->axis[d];
    }
    float norm = 0;
    for (const float x : out)
        norm += x * x;
    if (!known || norm <= 0)
        return {};
    norm = 1.0f / std::sqrt(norm);
    for (float& x : out)
        x *= norm;
    return out;
}

}  // namespace quillet::kb
