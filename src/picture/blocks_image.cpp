/*
 * Stacks text and pictures vertically on a white canvas and saves the result as a PNG. Blocks are
 * filtered and image paths checked, then each block becomes a measured piece, and the summed
 * heights fix the canvas size before painting starts. Measuring and painting walk the same pieces
 * with the same gaps, so a spacing change in one must be matched in the other. Failures surface as
 * exceptions.
 */
#include "picture/blocks_image.h"

#include <algorithm>
#include <variant>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryFile>

#include "common/lanczos.h"
#include "common/text.h"
#include "picture/text_measure.h"

namespace quillet::picture {

namespace {

constexpr int MARGIN = 28;
constexpr int GAP = 18;
constexpr int LINE_GAP = 9;
constexpr int FONT_PIXEL_SIZE = 30;
const QColor TEXT_COLOUR(30, 35, 48);
// Qt maps PNG quality to zlib effort; a light setting keeps a photo-sized encode fast while the
// flat white canvas still compresses well.
constexpr int PNG_QUALITY = 80;

// heights[i] belongs to lines[i]. They are measured once and used for both sizing and drawing, so
// the two agree.
struct TextPiece {
    QStringList lines;
    std::vector<int> heights;
};

using Piece = std::variant<TextPiece, QImage>;

int piece_height(const Piece& piece)
{
    if (const auto* image = std::get_if<QImage>(&piece))
        return image->height();
    const auto& text = std::get<TextPiece>(piece);
    // Gaps lie only between lines: three lines of height 30 take 2 * 9 + 90 = 108 pixels.
    int total = LINE_GAP * (static_cast<int>(text.heights.size()) - 1);
    for (int h : text.heights)
        total += h;
    return total;
}

// Decodes the picture at its own size and shrinks it to the content width when wider.
QImage load_fitted_image(const QString& path, int content_width)
{
    QImageReader reader(path);
    // Orientation metadata is not applied, so the picture is drawn as its pixels are stored.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        throw ImageLoadError(path.toStdString());
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.width() > content_width) {
        // The product is formed in 64 bits so that large pictures cannot overflow int. At content
        // width 844, a 1688 by 1000 picture becomes 500 high, while a 3000 by 2 strip would round
        // down to 0 and is held at 1.
        const int height = std::max(
            1, static_cast<int>(static_cast<long long>(image.height()) * content_width / image.width()));
        image = imaging::resize_lanczos(image, { content_width, height });
    }
    return image;
}

// The blocks worth drawing; every image file is checked to exist before anything is drawn.
BlockList useful_blocks(const BlockList& blocks)
{
    BlockList useful;
    for (const Block& block : blocks) {
        if (is_image_block(block) || (is_text_block(block) && text::has_non_space(block_content(block))))
            useful.push_back(block);
    }
    if (useful.empty())
        throw NothingToRenderError();
    // A separate pass, so a missing last picture is reported before time goes into decoding the
    // earlier ones. The path is expanded here just as it is when loading.
    for (const Block& block : useful) {
        if (!is_image_block(block))
            continue;
        const std::string path = expand_user(block_path(block));
        if (!QFileInfo(QString::fromStdString(path)).isFile())
            throw ImageNotFoundError(path);
    }
    return useful;
}

std::string temporary_png_path()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/wechat_mixed_XXXXXX.png"));
    // The file must outlive this object, as only its name is returned. Opening it creates the file
    // and settles that name; the PNG is written over it later.
    file.setAutoRemove(false);
    if (!file.open())
        throw RenderIoError("cannot create a temporary file: " + file.errorString().toStdString());
    return file.fileName().toStdString();
}

}  // namespace

NothingToRenderError::NothingToRenderError()
    : std::invalid_argument("没有可渲染的图文内容")
{
}

ImageNotFoundError::ImageNotFoundError(const std::string& expanded_path)
    : std::runtime_error("图片不存在: " + expanded_path)
{
}

ImageLoadError::ImageLoadError(const std::string& expanded_path)
    : RenderIoError("无法加载图片: " + expanded_path)
{
}

std::string render_blocks_to_image(
    const BlockList& blocks, const std::optional<std::string>& output_path, int max_width)
{
    const BlockList useful = useful_blocks(blocks);
    // The default width of 900 leaves 844 pixels between the side margins.
    const int content_width = max_width - 2 * MARGIN;
    const QFont font = load_ui_font(FONT_PIXEL_SIZE);
    const QFontMetricsF metrics(font);

    std::vector<Piece> pieces;
    int running = MARGIN;
    for (const Block& block : useful) {
        if (is_image_block(block)) {
            pieces.emplace_back(
                load_fitted_image(QString::fromStdString(expand_user(block_path(block))), content_width));
        } else {
            TextPiece piece;
            // Trimming first keeps blank lines at either end of a block from adding height.
            piece.lines = wrap_text_by_width(
                metrics, QString::fromStdString(text::trim(block_content(block))), content_width);
            for (const QString& line : piece.lines)
                piece.heights.push_back(line_height(metrics, line));
            pieces.emplace_back(std::move(piece));
        }
        running += piece_height(pieces.back()) + GAP;
    }

    // Every piece added a trailing GAP, so the last one is taken back before the bottom margin is
    // added. Pieces 30 and 500 high give running = 28 + 48 + 518 = 594 and a canvas height of 594
    // - 18 + 28 = 604.
    const int height = std::max(2 * MARGIN, running - GAP + MARGIN);
    // This format has no alpha channel, so transparent parts of a picture show the white fill.
    QImage canvas(max_width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The enclosing scope ends the painter before the canvas is saved.
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(TEXT_COLOUR);
        int y = MARGIN;
        for (const Piece& piece : pieces) {
            if (const auto* image = std::get_if<QImage>(&piece)) {
                // Narrower pictures are centred: one 400 wide in 844 starts at 28 + 222 = 250.
                painter.drawImage(MARGIN + (content_width - image->width()) / 2, y, *image);
                y += image->height();
            } else {
                const auto& text = std::get<TextPiece>(piece);
                for (qsizetype i = 0; i < text.lines.size(); ++i) {
                    // drawText expects a baseline, whereas y marks the ascender line, hence the
                    // added ascent.
                    painter.drawText(QPointF(MARGIN, y + metrics.ascent()), text.lines[i]);
                    y += text.heights[static_cast<std::size_t>(i)] + LINE_GAP;
                }
                // Takes back the gap added after the last line, so y has moved by exactly
                // piece_height().
                y -= LINE_GAP;
            }
            y += GAP;
        }
    }

    const std::string path = output_path ? *output_path : temporary_png_path();
    if (!canvas.save(QString::fromStdString(path), "PNG", PNG_QUALITY)) {
        // The caller never learns a temporary path that failed, so it cannot delete it.
        if (!output_path)
            QFile::remove(QString::fromStdString(path));
        throw RenderIoError("cannot write picture " + path);
    }
    return path;
}

}  // namespace quillet::picture
