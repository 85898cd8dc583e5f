#include "ai/sequence_ratio.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/text.h"

namespace quillet::ai {

namespace {

struct Match {
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t size = 0;
};

class Matcher {
public:
    Matcher(std::u32string_view a, std::u32string_view b) : _a(a), _b(b), _where(a.size())
    {
        index_b();
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto found = _index.find(a[i]);
            if (found != _index.end())
                _where[i] = found->second;
        }
        for (int k = 0; k < 2; ++k) {
            _len[k].assign(b.size() + 1, 0);
            _stamp[k].assign(b.size() + 1, 0);
        }
    }

    std::size_t matching_characters()
    {
        struct Range {
            std::size_t alo, ahi, blo, bhi;
        };
        std::vector<Range> todo{{0, _a.size(), 0, _b.size()}};
        std::size_t total = 0;
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            const Match m = longest_match(r.alo, r.ahi, r.blo, r.bhi);
            if (m.size == 0)
                continue;
            total += m.size;
            if (r.alo < m.i && r.blo < m.j)
                todo.push_back({r.alo, m.i, r.blo, m.j});
            if (m.i + m.size < r.ahi && m.j + m.size < r.bhi)
                todo.push_back({m.i + m.size, r.ahi, m.j + m.size, r.bhi});
        }
        return total;
    }

private:
    // Ascending positions of each character of b, popular characters left out.
    void index_b()
    {
        std::unordered_map<char32_t, std::vector<std::uint32_t>> positions;
        for (std::size_t j = 0; j < _b.size(); ++j)
            positions[_b[j]].push_back(static_cast<std::uint32_t>(j));
        const std::size_t limit = _b.size() / 100 + 1;
        const bool drop_popular = _b.size() >= POPULAR_MIN_LENGTH;
        _flat.reserve(_b.size());
        for (auto& [c, list] : positions) {
            if (drop_popular && list.size() > limit)
                continue;
            _flat.push_back(std::move(list));
        }
        for (const auto& list : _flat)
            _index.emplace(_b[list.front()], std::span<const std::uint32_t>(list));
    }

    // The longest block a[i, i+size) == b[j, j+size) inside the range, earliest in a and then in
    // b among equals, found from non-popular characters and then widened by any equal ones.
    Match longest_match(std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi)
    {
        Match best{alo, blo, 0};
        // Run lengths of the previous row are those stamped with tick - 1; the extra tick here
        // keeps rows of an earlier call from counting.
        ++_tick;
        for (std::size_t i = alo; i < ahi; ++i) {
            const std::uint32_t row = ++_tick;
            std::uint32_t* len = _len[row & 1].data();
            std::uint32_t* stamp = _stamp[row & 1].data();
            const std::uint32_t* prev_len = _len[(row - 1) & 1].data();
            const std::uint32_t* prev_stamp = _stamp[(row - 1) & 1].data();
            const std::span<const std::uint32_t> where = _where[i];
            for (auto it = std::lower_bound(where.begin(), where.end(), blo); it != where.end(); ++it) {
                const std::size_t j = *it;
                if (j >= bhi)
                    break;
                // Slot j + 1 holds the run ending at b[j]; slot 0 is never written.
                const std::uint32_t k = prev_stamp[j] == row - 1 ? prev_len[j] + 1 : 1;
                len[j + 1] = k;
                stamp[j + 1] = row;
                if (k > best.size)
                    best = {i + 1 - k, j + 1 - k, k};
            }
        }
        while (best.i > alo && best.j > blo && _a[best.i - 1] == _b[best.j - 1]) {
            --best.i;
            --best.j;
            ++best.size;
        }
        while (best.i + best.size < ahi && best.j + best.size < bhi
               && _a[best.i + best.size] == _b[best.j + best.size])
            ++best.size;
        return best;
    }

    std::u32string_view _a;
    std::u32string_view _b;
    std::vector<std::vector<std::uint32_t>> _flat;
    std::unordered_map<char32_t, std::span<const std::uint32_t>> _index;
    std::vector<std::span<const std::uint32_t>> _where;  // positions in b of each a[i]
    std::vector<std::uint32_t> _len[2];
    std::vector<std::uint32_t> _stamp[2];
    std::uint32_t _tick = 0;
};

}  // namespace

std::size_t matching_characters(std::u32string_view a, std::u32string_view b)
{
    return Matcher(a, b).matching_characters();
}

double sequence_ratio(std::u32string_view a, std::u32string_view b)
{
    const std::size_t total = a.size() + b.size();
    if (total == 0)
        return 1.0;
    return 2.0 * static_cast<double>(matching_characters(a, b)) / static_cast<double>(total);
}

std::u32string code_points(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out.push_back(text::decode_at(utf8, pos));
    return out;
}

}  // namespace quillet::ai
