#include "ai/sequence_ratio.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "common/text.h"

namespace quillet::ai {

namespace {

struct Match {
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t size = 0;
};

// Where the positions of one character of b lie in the flat position list.
struct Positions {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// The characters of b, each given a dense number on first sight, in an open-addressed table sized
// to b: one allocation per call instead of a node and a vector per character.
class CharTable {
public:
    explicit CharTable(std::size_t chars)
        : _mask(std::bit_ceil(std::max<std::size_t>(2 * chars, 16)) - 1)
        , _keys(_mask + 1, EMPTY)
        , _ids(_mask + 1, 0)
    {
    }

    // The number of `c`, given the next free number when it is new.
    std::uint32_t add(char32_t c)
    {
        std::size_t slot = hash(c);
        while (_keys[slot] != c && _keys[slot] != EMPTY)
            slot = (slot + 1) & _mask;
        if (_keys[slot] == EMPTY) {
            _keys[slot] = c;
            _ids[slot] = _size++;
        }
        return _ids[slot];
    }

    // The number of `c`, or `size()` when b does not hold it.
    std::uint32_t find(char32_t c) const
    {
        for (std::size_t slot = hash(c);; slot = (slot + 1) & _mask) {
            if (_keys[slot] == c)
                return _ids[slot];
            if (_keys[slot] == EMPTY)
                return _size;
        }
    }

    std::uint32_t size() const { return _size; }

private:
    // Not a code point, so never a character of b.
    static constexpr char32_t EMPTY = 0xFFFFFFFF;

    std::size_t hash(char32_t c) const { return (static_cast<std::uint32_t>(c) * 0x9E3779B1u >> 7) & _mask; }

    std::size_t _mask;
    std::vector<char32_t> _keys;
    std::vector<std::uint32_t> _ids;
    std::uint32_t _size = 0;
};

class Matcher {
public:
    Matcher(std::u32string_view a, std::u32string_view b)
        : _a(a)
        , _b(b)
    {
        index_b();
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
        std::vector<Range> todo { { 0, _a.size(), 0, _b.size() } };
        std::size_t total = 0;
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            const Match m = longest_match(r.alo, r.ahi, r.blo, r.bhi);
            if (m.size == 0)
                continue;
            total += m.size;
            if (r.alo < m.i && r.blo < m.j)
                todo.push_back({ r.alo, m.i, r.blo, m.j });
            if (m.i + m.size < r.ahi && m.j + m.size < r.bhi)
                todo.push_back({ m.i + m.size, r.ahi, m.j + m.size, r.bhi });
        }
        return total;
    }

private:
    // Ascending positions in b of each character of a, popular characters left out: b's
    // positions sorted by character (a counting sort over the characters' numbers), and for each
    // a[i] the run of them that holds its character.
    void index_b()
    {
        CharTable table(_b.size());
        std::vector<std::uint32_t> id_of_b(_b.size());
        for (std::size_t j = 0; j < _b.size(); ++j)
            id_of_b[j] = table.add(_b[j]);
        // starts[id + 1] counts the character first, then becomes where its positions end.
        std::vector<std::uint32_t> starts(table.size() + 2, 0);
        for (std::uint32_t id : id_of_b)
            ++starts[id + 2];
        for (std::size_t id = 2; id < starts.size(); ++id)
            starts[id] += starts[id - 1];
        _positions.resize(_b.size());
        for (std::size_t j = 0; j < _b.size(); ++j)
            _positions[starts[id_of_b[j] + 1]++] = static_cast<std::uint32_t>(j);
        // Now starts[id] is where the positions of `id` begin and starts[id + 1] where they end.

        const std::size_t limit = _b.size() / 100 + 1;
        const bool drop_popular = _b.size() >= POPULAR_MIN_LENGTH;
        _where.resize(_a.size());
        for (std::size_t i = 0; i < _a.size(); ++i) {
            const std::uint32_t id = table.find(_a[i]);
            if (id == table.size())
                continue;
            const Positions found { starts[id], starts[id + 1] };
            if (!drop_popular || found.end - found.begin <= limit)
                _where[i] = found;
        }
    }

    // The longest block a[i, i+size) == b[j, j+size) inside the range, earliest in a and then in
    // b among equals, found from non-popular characters and then widened by any equal ones.
    Match longest_match(std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi)
    {
        Match best { alo, blo, 0 };
        // Run lengths of the previous row are those stamped with tick - 1; the extra tick here
        // keeps rows of an earlier call from counting.
        ++_tick;
        const std::uint32_t* positions = _positions.data();
        for (std::size_t i = alo; i < ahi; ++i) {
            const std::uint32_t row = ++_tick;
            std::uint32_t* len = _len[row & 1].data();
            std::uint32_t* stamp = _stamp[row & 1].data();
            const std::uint32_t* prev_len = _len[(row - 1) & 1].data();
            const std::uint32_t* prev_stamp = _stamp[(row - 1) & 1].data();
            const std::uint32_t* end = positions + _where[i].end;
            for (const std::uint32_t* it = std::lower_bound(positions + _where[i].begin, end, blo); it != end;
                 ++it) {
                const std::size_t j = *it;
                if (j >= bhi)
                    break;
                // Slot j + 1 holds the run ending at b[j]; slot 0 is never written.
                const std::uint32_t k = prev_stamp[j] == row - 1 ? prev_len[j] + 1 : 1;
                len[j + 1] = k;
                stamp[j + 1] = row;
                if (k > best.size)
                    best = { i + 1 - k, j + 1 - k, k };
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
    std::vector<std::uint32_t> _positions;  // b's positions, grouped by character, ascending in each
    std::vector<Positions> _where;  // the group of each a[i], empty for none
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
