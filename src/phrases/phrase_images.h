// Fixed-size previews of image blocks: a centre-cropped thumbnail for the block editor and a
// whole-picture "contained" image for the donation panel.
#pragma once

#include <string>

#include <QImage>
#include <QSize>

namespace quillet::phrases {

inline constexpr QSize THUMBNAIL_SIZE { 72, 54 };
inline constexpr QSize CONTAINED_SIZE { 260, 354 };

// The middle of the picture, shrunk to fit 3w x 3h, on a #F0F4FF w x h canvas. A null image
// when the path is empty or missing or the file is no readable image.
QImage make_thumbnail(const std::string& path, QSize size = THUMBNAIL_SIZE);

// The whole picture shrunk to fit w x h, centred on an opaque white w x h canvas; null as above.
QImage make_contained_image(const std::string& path, QSize size = CONTAINED_SIZE);

}  // namespace quillet::phrases
