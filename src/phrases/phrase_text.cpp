/*
 * Reduces the two stored shapes of a phrase, string or block array, to one block list and derives
 * the other views from it. Preview, full text and the image test all start from normalize_phrase,
 * so a value of another shape gives them empty text or false.
 */
#include "phrases/phrase_text.h"

#include <algorithm>

#include "common/text.h"

namespace quillet::phrases {

BlockList normalize_phrase(const Json& phrase)
{
    if (phrase.is_string())
        return { make_text_block(phrase.get<std::string>()) };
    BlockList blocks;
    if (phrase.is_array()) {
        // Array items that are not objects are dropped, so later code can treat each entry as a
        // block.
        for (const Json& item : phrase) {
            if (item.is_object())
                blocks.push_back(item);
        }
    }
    return blocks;
}

std::string phrase_preview_text(const Json& phrase)
{
    std::vector<std::string> parts;
    for (const Block& block : normalize_phrase(phrase)) {
        if (is_text_block(block)) {
            const std::string content = block_content(block);
            // Blank blocks are skipped before joining, so they leave no stray separators.
            if (text::has_non_space(content))
                parts.push_back(text::trim(text::replace_all(content, "\n", " ")));
        } else if (is_image_block(block)) {
            parts.emplace_back("[图]");
        }
    }
    return text::join(parts, "  ");
}

std::string phrase_full_text(const Json& phrase)
{
    std::vector<std::string> parts;
    for (const Block& block : normalize_phrase(phrase)) {
        const std::string content = block_content(block);
        // Only the end is trimmed, so leading indentation survives. "Hi ", an image and " ok" give
        // "Hi" and " ok" on two lines here, but "Hi  [图]  ok" in the preview.
        if (is_text_block(block) && text::has_non_space(content))
            parts.push_back(text::trim_end(content));
    }
    return text::join(parts, "\n");
}

bool has_images(const Json& phrase)
{
    const BlockList blocks = normalize_phrase(phrase);
    return std::any_of(blocks.begin(), blocks.end(), is_image_block);
}

}  // namespace quillet::phrases
