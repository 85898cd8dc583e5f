// A stored phrase value (a plain string or a list of blocks) seen as blocks, as card preview
// text and as plain text for the draft.
#pragma once

#include <string>

#include "common/block.h"

namespace quillet::phrases {

// null gives no blocks; a string one text block; an array its object items in order.
BlockList normalize_phrase(const Json& phrase);

// Non-blank text blocks (line feeds as spaces, trimmed) and "[图]" per image, joined by two spaces.
std::string phrase_preview_text(const Json& phrase);

// Non-blank text blocks, each trimmed at its end, joined by line feeds; images left out.
std::string phrase_full_text(const Json& phrase);

bool has_images(const Json& phrase);

}  // namespace quillet::phrases
