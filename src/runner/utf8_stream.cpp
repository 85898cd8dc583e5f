#include "runner/utf8_stream.h"

namespace quillet::runner {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

enum class Step { valid, invalid, incomplete };

struct Scan {
    Step step;
    std::size_t length;  // bytes of the character, or of the maximal invalid subpart
};

// Reads one sequence at bytes[pos] by the table of well-formed UTF-8 (lead byte, then the
// narrower range its second byte must fall in, then plain continuation bytes).
Scan scan(std::string_view bytes, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80)
        return { Step::valid, 1 };
    std::size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return { Step::invalid, 1 };
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (pos + k >= bytes.size())
            return { Step::incomplete, k };
        const unsigned char c = at(pos + k);
        if (c < low || c > high)
            return { Step::invalid, k };
        low = 0x80;
        high = 0xBF;
    }
    return { Step::valid, need + 1 };
}

// Decodes `bytes`, copying valid runs whole; returns the offset where an unfinished character
// starts (bytes.size() when none is).
std::size_t decode_into(std::string& out, std::string_view bytes, std::string_view replacement)
{
    std::size_t run = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const Scan s = scan(bytes, pos);
        if (s.step == Step::valid) {
            pos += s.length;
            continue;
        }
        out.append(bytes.substr(run, pos - run));
        if (s.step == Step::incomplete)
            return pos;
        out.append(replacement);
        pos += s.length;
        run = pos;
    }
    out.append(bytes.substr(run));
    return bytes.size();
}

}  // namespace

std::string Utf8StreamDecoder::decode(std::string_view bytes)
{
    std::string input;
    if (!_held.empty()) {
        input = _held + std::string(bytes);
        bytes = input;
    }
    std::string out;
    const std::size_t rest = decode_into(out, bytes, replacement());
    _held.assign(bytes.substr(rest));
    return out;
}

std::string Utf8StreamDecoder::finish()
{
    std::string out;
    // An unfinished character is one maximal subpart; anything after it cannot occur.
    if (!_held.empty())
        out.append(replacement());
    _held.clear();
    return out;
}

std::string_view Utf8StreamDecoder::replacement() const
{
    return _invalid == Invalid::replace ? REPLACEMENT : std::string_view();
}

std::string decode_utf8_lossy(std::string_view bytes)
{
    Utf8StreamDecoder decoder;
    std::string out = decoder.decode(bytes);
    out += decoder.finish();
    return out;
}

bool is_valid_utf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Scan s = scan(bytes, pos);
        if (s.step != Step::valid)
            return false;
        pos += s.length;
    }
    return true;
}

}  // namespace quillet::runner
