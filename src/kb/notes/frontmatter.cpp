#include "kb/notes/frontmatter.h"

#include "common/text.h"

namespace quillet::kb {

namespace {

// Trailing white space off, scanning backwards, so that a long body costs nothing to trim.
std::string_view trim_end_view(std::string_view s)
{
    while (!s.empty()) {
        std::size_t lead = s.size() - 1;
        while (lead > 0 && s.size() - lead < 4 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80)
            --lead;
        std::size_t pos = lead;
        if (!text::is_space(text::decode_at(s, pos)) || pos != s.size())
            return s;
        s = s.substr(0, lead);
    }
    return s;
}

std::string_view trim_view(std::string_view s)
{
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < s.size() && text::is_space(text::decode_at(s, pos));)
        start = pos;
    return trim_end_view(s.substr(start));
}

// White space trimmed, then every double quote at either end.
std::string trim_value(std::string_view s)
{
    std::string_view v = trim_view(s);
    while (!v.empty() && v.front() == '"')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == '"')
        v.remove_suffix(1);
    return std::string(v);
}

// Every run of one or more non-quote characters between two quotes of either kind, left to
// right, without overlap: a closing quote is not reused as the next opening one.
std::vector<std::string> quoted_items(std::string_view s)
{
    std::vector<std::string> items;
    std::size_t open = 0;
    while ((open = s.find_first_of("\"'", open)) != std::string_view::npos) {
        const std::size_t close = s.find_first_of("\"'", open + 1);
        if (close == std::string_view::npos)
            break;
        if (close > open + 1) {
            items.emplace_back(s.substr(open + 1, close - open - 1));
            open = close + 1;
        } else {
            open = close;
        }
    }
    return items;
}

// The unquoted form: brackets off the ends, split at commas, blank pieces dropped.
std::vector<std::string> comma_items(std::string_view s)
{
    while (!s.empty() && s.front() == '[')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ']')
        s.remove_suffix(1);
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = s.find(',', start);
        std::string piece(trim_view(s.substr(start, comma - start)));
        if (!piece.empty())
            items.push_back(std::move(piece));
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

MetaValue parse_value(std::string_view raw)
{
    MetaValue value { trim_value(raw), std::nullopt };
    if (value.text.starts_with('[')) {
        auto items = quoted_items(value.text);
        value.items = items.empty() ? comma_items(value.text) : std::move(items);
    }
    return value;
}

std::map<std::string, MetaValue> parse_meta(std::string_view block)
{
    std::map<std::string, MetaValue> meta;
    for (std::size_t start = 0; start <= block.size();) {
        // Lines end at a line feed or a carriage return, so that old Mac line ends read too.
        std::size_t end = block.find_first_of("\n\r", start);
        if (end == std::string_view::npos)
            end = block.size();
        const std::string_view line = block.substr(start, end - start);
        if (const std::size_t colon = line.find(':'); colon != std::string_view::npos)
            meta.insert_or_assign(trim_value(line.substr(0, colon)), parse_value(line.substr(colon + 1)));
        start = end + 1;
    }
    return meta;
}

}  // namespace

FrontMatter parse_frontmatter(std::string_view text)
{
    if (!text.starts_with("---"))
        return { {}, text };
    const std::size_t close = text.find("\n---", 3);
    if (close == std::string_view::npos)
        return { {}, text };
    return { parse_meta(trim_view(text.substr(3, close - 3))), trim_view(text.substr(close + 4)) };
}

}  // namespace quillet::kb
