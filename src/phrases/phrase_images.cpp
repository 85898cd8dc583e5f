#include "phrases/phrase_images.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>
#include <QImageReader>

#include "common/block.h"
#include "common/lanczos.h"

namespace quillet::phrases {

namespace {

// Decodes the picture; null when it is missing, unreadable, or larger than Qt's allocation
// limit allows (a small file that claims 30000 x 30000 pixels is refused before decoding). A
// picture larger than `decode_within` is decoded scaled down to fit it, so that a photo of
// thousands of pixels never becomes a full-size image only to be shrunk.
QImage open_image(const std::string& path, QSize decode_within = {})
{
    if (path.empty())
        return {};
    const QString file = QString::fromStdString(expand_user(path));
    if (!QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (decode_within.isValid() && full.isValid()
        && (full.width() > decode_within.width() || full.height() > decode_within.height()))
        reader.setScaledSize(full.scaled(decode_within, Qt::KeepAspectRatio));
    return reader.read();
}

QImage filled_canvas(QSize size, QColor colour)
{
    QImage canvas(size, QImage::Format_RGBA8888);
    canvas.fill(colour);
    return canvas;
}

// Copies the pixels of `image` (RGBA8888) onto `canvas` at `at`, alpha included, without blending.
void paste_copy(QImage& canvas, const QImage& image, QPoint at)
{
    const int width = std::min(image.width(), canvas.width() - at.x());
    const int height = std::min(image.height(), canvas.height() - at.y());
    for (int y = 0; y < height; ++y) {
        std::memcpy(canvas.scanLine(at.y() + y) + static_cast<std::ptrdiff_t>(at.x()) * 4,
            image.constScanLine(y), static_cast<std::size_t>(width) * 4);
    }
}

QPoint centred(QSize canvas, QSize image)
{
    return { (canvas.width() - image.width()) / 2, (canvas.height() - image.height()) / 2 };
}

}  // namespace

QImage make_thumbnail(const std::string& path, QSize size)
{
    // Decoded at most eight times the fit size: the Lanczos shrink below still has ample pixels
    // to work from, and pictures up to that size are read exactly as they are.
    const QImage picture = open_image(path, size * 3 * 8);
    if (picture.isNull() || size.isEmpty())
        return {};
    const QImage shrunk = imaging::shrink_to_fit(picture, size * 3);
    const int w = size.width();
    const int h = size.height();
    const QRect middle(std::max(0, (shrunk.width() - w) / 2), std::max(0, (shrunk.height() - h) / 2),
        std::min(shrunk.width(), w), std::min(shrunk.height(), h));
    const QImage cut = shrunk.copy(middle);
    QImage canvas = filled_canvas(size, QColor(240, 244, 255, 255));
    paste_copy(canvas, cut, centred(size, cut.size()));
    return canvas;
}

QImage make_contained_image(const std::string& path, QSize size)
{
    const QImage picture = open_image(path);
    if (picture.isNull() || size.isEmpty())
        return {};
    const QImage fitted = imaging::shrink_to_fit(imaging::shrink_to_fit(picture, size * 3), size);
    QImage canvas = filled_canvas(size, QColor(255, 255, 255, 255));
    paste_copy(canvas, fitted, centred(size, fitted.size()));
    return canvas;
}

}  // namespace quillet::phrases
