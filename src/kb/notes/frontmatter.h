// Reads the front matter block of a vault note: simple "key: value" lines and one-line lists,
// with no YAML escapes, the way the vault writer produces them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

struct MetaValue {
    std::string text;  // the value as written, quotes trimmed
    std::optional<std::vector<std::string>> items;  // set when the value begins with "["
};

struct FrontMatter {
    std::map<std::string, MetaValue> meta;
    std::string_view body;  // trimmed; a view into the parsed text
};

// Splits a note into its metadata and its body. Without an opening "---" and a closing
// "\n---" the metadata is empty and the body is the whole text, untouched. Bytes that are not
// UTF-8 pass through unchanged; they never form white space, quotes or line breaks.
FrontMatter parse_frontmatter(std::string_view text);

}  // namespace quillet::kb
