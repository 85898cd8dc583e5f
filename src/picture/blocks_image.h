// Composes a message's blocks (text and pictures, in order) into one PNG, so that a message
// holding a picture reaches the recipient as a single message.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "common/block.h"

namespace quillet::picture {

inline constexpr int DEFAULT_MAX_WIDTH = 900;

// No block has anything to draw: "没有可渲染的图文内容".
class NothingToRenderError : public std::invalid_argument {
public:
    NothingToRenderError();
};

// An image block names a file that does not exist: "图片不存在: <path>".
class ImageNotFoundError : public std::runtime_error {
public:
    explicit ImageNotFoundError(const std::string& expanded_path);
};

// An image that cannot be decoded, or a picture that cannot be written.
class RenderIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An image file that exists but cannot be decoded (truncated, not an image, or larger than the
// decoder allows): "无法加载图片: <path>".
class ImageLoadError : public RenderIoError {
public:
    explicit ImageLoadError(const std::string& expanded_path);
};

// Draws the blocks on a white canvas `max_width` wide and writes it as PNG to `output_path`, or to
// a new temporary file "wechat_mixed_*.png" when none is given; returns the path written.
std::string render_blocks_to_image(const BlockList& blocks,
    const std::optional<std::string>& output_path = {}, int max_width = DEFAULT_MAX_WIDTH);

}  // namespace quillet::picture
