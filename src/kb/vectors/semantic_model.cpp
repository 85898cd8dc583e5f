// A randomized SVD (one power iteration) on the sparse tf-idf matrix: the cost is a few passes
// over the matrix's non-zero entries, which keeps it within the index's rebuild time.
#include "kb/vectors/semantic_model.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace quillet::kb {

namespace {

// Extra directions of the random range finder: they make the leading ones accurate.
constexpr int OVERSAMPLING = 8;
// Passes of the range finder over A Aᵀ: each one makes the result depend less on the random start.
constexpr int POWER_ITERATIONS = 2;
// The vocabulary's most common grams, at most.
constexpr std::size_t MAX_GRAMS = 40000;

// Damps repetition: a count of 1 weighs 1, a count of 10 about 3.3. The count must be at least 1,
// since the logarithm of 0 is minus infinity.
float sublinear(int count)
{
    return 1.0f + std::log(static_cast<float>(count));
}

}  // namespace

// Entries come out in the order the grams first appear. The table holds only zeros between calls,
// which is what lets the next text reuse it without a full clear.
GramCounts GramCounter::count(const std::vector<GramId>& grams)
{
    // A power of two at least twice the number of grams: 100 grams take 256 slots. At most half
    // the table fills, so every probe meets its gram or a free slot.
    std::size_t size = 64;
    while (size < 2 * grams.size())
        size *= 2;
    if (slots_.size() < size)
        slots_.assign(size, 0);
    const std::size_t mask = slots_.size() - 1;
    // Keeps the top bits of the product, as many as index the table: 256 slots give a shift of 56
    // and an index from 0 to 255.
    const int shift = 64 - std::countr_zero(slots_.size());
    GramCounts counts;
    for (const GramId gram : grams) {
        // Fibonacci hashing spreads the packed code points over the table.
        std::size_t at = static_cast<std::size_t>((gram * 0x9E3779B97F4A7C15ULL) >> shift);
        for (;; at = (at + 1) & mask) {
            const std::uint32_t slot = slots_[at];
            if (slot == 0) {
                counts.emplace_back(gram, 1);
                // The size after the insertion is the entry's place plus one, so 0 stays free to
                // mean an empty slot.
                slots_[at] = static_cast<std::uint32_t>(counts.size());
                taken_.push_back(at);
                break;
            }
            if (counts[slot - 1].first == gram) {
                ++counts[slot - 1].second;
                break;
            }
        }
    }
    // Only the slots this text used are reset, so a short text after a long one does not pay for
    // the whole table.
    for (const std::size_t at : taken_)
        slots_[at] = 0;
    taken_.clear();
    return counts;
}

// The gram must not be in the table yet: a repeat would keep its old row while the other arrays
// grew. `dims` must be set beforehand, as that many floats are read from `axis`.
void GramTable::add(GramId gram, float gram_idf, const float* axis)
{
    // Takes the row number before `idf` grows, so it is the place the next line fills.
    row.emplace(gram, static_cast<std::uint32_t>(idf.size()));
    idf.push_back(gram_idf);
    axes.insert(axes.end(), axis, axis + dims);
}

GramTable fit_model(const std::vector<const GramCounts*>& texts, int max_dims)
{
    GramTable model;
    std::unordered_map<GramId, int> document_frequency;
    for (const GramCounts* text : texts) {
        // Each text lists a gram once, so this counts texts and not occurrences.
        for (const auto& entry : *text)
            ++document_frequency[entry.first];
    }
    std::vector<std::pair<int, GramId>> kept;
    for (const auto& [gram, df] : document_frequency) {
        if (df >= 2)
            kept.emplace_back(df, gram);
    }
    // Most widespread first, ties by id, so that the cut and the column order do not depend on the
    // hash map's iteration order.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (kept.size() > MAX_GRAMS)
        kept.resize(MAX_GRAMS);
    const auto n = static_cast<Eigen::Index>(texts.size());
    const auto v = static_cast<Eigen::Index>(kept.size());
    // With 100 texts, 5000 grams and a limit of 256 this gives 99. Fewer than two dimensions
    // return the empty model.
    const int dims = static_cast<int>(std::min<Eigen::Index>({ max_dims, n - 1, v }));
    if (dims < 2)
        return model;

    std::unordered_map<GramId, int> column;
    column.reserve(kept.size());
    std::vector<float> idf(kept.size());
    for (std::size_t c = 0; c < kept.size(); ++c) {
        column.emplace(kept[c].second, static_cast<int>(c));
        // Smoothed idf: a gram in all of the texts gets 1, one in 2 of 100 gets ln(101/3) + 1,
        // about 4.5.
        idf[c] = std::log((1.0f + static_cast<float>(n)) / (1.0f + static_cast<float>(kept[c].first))) + 1.0f;
    }
    std::vector<Eigen::Triplet<float>> entries;
    for (Eigen::Index row = 0; row < n; ++row) {
        const std::size_t first = entries.size();
        float norm = 0;
        for (const auto& [gram, count] : *texts[static_cast<std::size_t>(row)]) {
            const auto it = column.find(gram);
            if (it == column.end())
                continue;
            const float w = sublinear(count) * idf[static_cast<std::size_t>(it->second)];
            entries.emplace_back(row, it->second, w);
            norm += w * w;
        }
        // Scales the row to unit length so that long texts do not outweigh short ones. A text with
        // no kept gram stays an all-zero row instead of dividing by zero.
        norm = norm > 0 ? 1.0f / std::sqrt(norm) : 0;
        for (std::size_t e = first; e < entries.size(); ++e)
            entries[e] = Eigen::Triplet<float>(entries[e].row(), entries[e].col(), entries[e].value() * norm);
    }
    Eigen::SparseMatrix<float, Eigen::RowMajor> a(n, v);
    a.setFromTriplets(entries.begin(), entries.end());

    // Never below `dims`, which is already within both limits; 99 dimensions over 100 texts widen
    // to 100, not 107.
    const Eigen::Index width = std::min<Eigen::Index>(dims + OVERSAMPLING, std::min(n, v));
    // The fixed seed makes the same texts give the same axes on each run of a build.
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    Eigen::MatrixXf omega(v, width);
    for (Eigen::Index j = 0; j < width; ++j) {
        for (Eigen::Index i = 0; i < v; ++i)
            omega(i, j) = normal(random);
    }
    Eigen::MatrixXf y = a * omega;
    for (int i = 0; i < POWER_ITERATIONS; ++i) {
        // Re-orthonormalised each time, so that the small directions are not lost to rounding.
        y = Eigen::HouseholderQR<Eigen::MatrixXf>(y).householderQ() * Eigen::MatrixXf::Identity(n, width);
        const Eigen::MatrixXf z = a.transpose() * y;
        y = a * z;
    }
    const Eigen::MatrixXf q
        = Eigen::HouseholderQR<Eigen::MatrixXf>(y).householderQ() * Eigen::MatrixXf::Identity(n, width);
    // B = Qᵀ A, held as its transpose; its right singular vectors are the model's axes.
    const Eigen::MatrixXf bt = a.transpose() * q;
    // This matrix is only width by width, however large the vocabulary. Its eigenvalues are the
    // squared singular values of B, and its eigenvectors turn `bt` into the axes.
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> eigen(bt.transpose() * bt);
    Eigen::MatrixXf axes(v, dims);
    for (int d = 0; d < dims; ++d) {
        const Eigen::Index at = width - 1 - d;  // eigenvalues ascend
        // The floor keeps a vanishing or slightly negative eigenvalue from giving a zero divisor
        // or a NaN.
        const float sigma = std::sqrt(std::max(eigen.eigenvalues()(at), 1e-12f));
        axes.col(d) = bt * eigen.eigenvectors().col(at) / sigma;
    }
    // Has to come before the first `add`, which copies `dims` floats per gram.
    model.dims = dims;
    model.row.reserve(kept.size());
    // Row-major, so that each gram's coordinates stand together.
    const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> rows = axes;
    for (std::size_t c = 0; c < kept.size(); ++c)
        model.add(kept[c].second, idf[c], rows.row(static_cast<Eigen::Index>(c)).data());
    return model;
}

// Weighs grams as the fit does and sums their axis coordinates. The row scaling of the fit is not
// needed here, because the final normalisation removes any common factor.
std::vector<float> embed(const GramCounts& text, const GramTable& table)
{
    const auto dims = static_cast<std::size_t>(table.dims);
    std::vector<float> out(dims, 0.0f);
    bool known = false;
    for (const auto& [gram, count] : text) {
        const auto it = table.row.find(gram);
        if (it == table.row.end())
            continue;
        known = true;
        const float w = sublinear(count) * table.idf[it->second];
        const float* axis = table.axis(it->second);
        for (std::size_t d = 0; d < dims; ++d)
            out[d] += w * axis[d];
    }
    float norm = 0;
    for (const float x : out)
        norm += x * x;
    // Known grams can still cancel out to a zero vector, which has no direction to normalise.
    if (!known || norm <= 0)
        return {};
    norm = 1.0f / std::sqrt(norm);
    for (float& x : out)
        x *= norm;
    return out;
}

}  // namespace quillet::kb
