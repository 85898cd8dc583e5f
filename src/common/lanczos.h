// Lanczos-3 resampling over QImage (Qt has none) and the aspect-keeping size rule of a
// "shrink to fit within a box" thumbnail.
#pragma once

#include <QImage>
#include <QSize>

namespace quillet::imaging {

// Resamples to exactly `target` with a separable Lanczos-3 filter, widened by the scale factor
// when shrinking. Works on premultiplied alpha, so transparent pixels do not bleed colour.
// Returns a Format_RGBA8888 image; a null image when the input or target is empty.
QImage resize_lanczos(const QImage& source, QSize target);

// The size an image of `size` takes when shrunk to fit within `box`, keeping its aspect ratio
// and never enlarging it; the side that is not limiting is rounded to whichever neighbouring
// integer keeps the aspect closest, and is at least 1.
QSize fit_within(QSize size, QSize box);

// fit_within followed by resize_lanczos; the image itself (as RGBA8888) when no shrink is due.
QImage shrink_to_fit(const QImage& source, QSize box);

}  // namespace quillet::imaging
