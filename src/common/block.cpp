#include "common/block.h"

#include <QDir>

namespace quillet {

namespace {

std::string string_field(const Block& block, const char* key)
{
    // Blocks are plain JSON values, so a number or an array can turn up here as well.
    if (!block.is_object())
        return {};
    const auto it = block.find(key);
    return it != block.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string block_type(const Block& block)
{
    return string_field(block, "type");
}

bool is_text_block(const Block& block)
{
    return block_type(block) == BLOCK_TEXT;
}

bool is_image_block(const Block& block)
{
    return block_type(block) == BLOCK_IMAGE;
}

std::string block_content(const Block& block)
{
    return string_field(block, "content");
}

std::string block_path(const Block& block)
{
    return string_field(block, "path");
}

Block make_text_block(const std::string& content)
{
    return Block { { "type", BLOCK_TEXT }, { "content", content } };
}

Block make_image_block(const std::string& path)
{
    return Block { { "type", BLOCK_IMAGE }, { "path", path } };
}

std::string expand_user(const std::string& path)
{
    if (path.empty() || path[0] != '~')
        return path;
    if (path.size() > 1 && path[1] != '/')
        return path;  // "~user" forms are left as written
    // The slash stays in the remainder: "~/a" becomes the home folder plus "/a", and "~" alone the
    // home folder itself.
    return QDir::homePath().toStdString() + path.substr(1);
}

}  // namespace quillet
