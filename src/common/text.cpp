#include "common/text.h"

namespace quillet::text {

bool is_space(char32_t cp)
{
    switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

char32_t decode_at(std::string_view s, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = byte(pos + static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::u32string code_points(std::string_view s)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < s.size();)
        out.push_back(decode_at(s, pos));
    return out;
}

// Surrogates and values above 0x10FFFF are not checked for; decode_at never yields them. U+00B7
// becomes C2 B7.
void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Byte offset just past the last non-space code point.
std::size_t content_end(std::string_view s)
{
    std::size_t end = 0;
    // Scans from the front because decode_at only moves forward; inner spaces are kept, and text
    // of spaces alone gives 0.
    for (std::size_t pos = 0; pos < s.size();) {
        if (!is_space(decode_at(s, pos)))
            end = pos;
    }
    return end;
}

// Byte offset of the first non-space code point.
std::size_t content_begin(std::string_view s)
{
    std::size_t pos = 0;
    while (pos < s.size()) {
        // Decodes through a copy, so pos still marks the start of the code point when it is not a
        // space.
        std::size_t next = pos;
        if (!is_space(decode_at(s, next)))
            break;
        pos = next;
    }
    return pos;
}

}  // namespace

std::string trim(std::string_view s)
{
    const std::size_t begin = content_begin(s);
    const std::string_view rest = s.substr(begin);
    // The end offset is counted from rest, not from s.
    return std::string(rest.substr(0, content_end(rest)));
}

std::string trim_end(std::string_view s)
{
    return std::string(s.substr(0, content_end(s)));
}

std::string trim_start(std::string_view s)
{
    return std::string(s.substr(content_begin(s)));
}

bool has_non_space(std::string_view s)
{
    return content_begin(s) < s.size();
}

std::size_t length(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n)
        decode_at(s, pos);
    return n;
}

std::string prefix(std::string_view s, std::size_t n)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < s.size(); ++i)
        decode_at(s, pos);
    // Copies the bytes as they stand, so invalid ones do not turn into U+FFFD.
    return std::string(s.substr(0, pos));
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Tests the index, not whether out is empty, so an empty first part still gets its
        // separator.
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to)
{
    std::string out;
    // An empty from would match without moving start, and the loop would not end.
    if (from.empty())
        return std::string(s);
    std::size_t start = 0;
    // Resumes after the match in s, so inserted text is not searched again: "aaa" with "aa" to "b"
    // gives "ba".
    for (std::size_t hit; (hit = s.find(from, start)) != std::string_view::npos; start = hit + from.size()) {
        out.append(s.substr(start, hit - start));
        out.append(to);
    }
    out.append(s.substr(start));
    return out;
}

}  // namespace quillet::text
