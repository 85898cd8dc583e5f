// Block: one element of a phrase or an outgoing message ("text" with "content", "image" with
// "path"); other types and extra keys are carried along untouched.
#pragma once

#include <string>
#include <vector>

#include "common/json.h"

namespace quillet {

using Block = Json;
using BlockList = std::vector<Block>;

inline constexpr const char* BLOCK_TEXT = "text";
inline constexpr const char* BLOCK_IMAGE = "image";

// The "type" string, or "" when missing or not a string.
std::string block_type(const Block& block);
bool is_text_block(const Block& block);
bool is_image_block(const Block& block);
// The "content" string, or "" when missing or not a string.
std::string block_content(const Block& block);
// The "path" string as stored, or "" when missing or not a string.
std::string block_path(const Block& block);

Block make_text_block(const std::string& content);
Block make_image_block(const std::string& path);

// Expands a leading "~" to the home folder.
std::string expand_user(const std::string& path);

}  // namespace quillet
