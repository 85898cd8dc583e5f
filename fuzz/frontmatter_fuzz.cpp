// A vault note of any content: the front matter parser never throws, its body is a view into the
// note, and a note without an opening "---" is its own body, untouched.
#include <string_view>

#include "fuzz_support.h"
#include "kb/notes/frontmatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kb::FrontMatter parsed = kb::parse_frontmatter(text);
    const bool inside = parsed.body.empty()
        || (parsed.body.data() >= text.data()
            && parsed.body.data() + parsed.body.size() <= text.data() + text.size());
    fuzz::require(inside, "the body lies within the note");
    if (!text.starts_with("---"))
        fuzz::require(parsed.meta.empty() && parsed.body == text, "a note without front matter is all body");
    for (const auto& [key, value] : parsed.meta) {
        if (value.items)
            fuzz::require(value.text.starts_with('['), "only a value in brackets is a list");
    }
    return 0;
}
