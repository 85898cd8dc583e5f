/*
 * Checks the two pictures made from an image phrase's file: a small thumbnail, and a larger view
 * that holds the whole picture. Each test writes a real image file, passes its path in and
 * compares pixels of the result, mostly at the borders where an offset wrong by one would show.
 * Files that cannot be turned into a picture must give a null image from both functions.
 */
#include "phrases/phrase_images.h"

#include <array>

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

#include "common/lanczos.h"
#include "support/temp_home.h"

namespace quillet::phrases {
namespace {

using quillet::testing::TempHome;

const QColor PALE_BLUE(240, 244, 255, 255);

// PNG is lossless, so the tests can compare pixels exactly with the image they saved.
std::string save_png(const TempHome& home, const QImage& image, const char* name)
{
    const QString path = QString::fromStdString((home.root() / name).string());
    EXPECT_TRUE(image.save(path, "PNG"));
    return path.toStdString();
}

// Left half red, right half blue, with a green horizontal band through the middle.
QImage halves(int w, int h)
{
    // For a height of 500 the band is the rows less than 25 from row 250, 226 to 274. Below a
    // height of 20 the integer division gives 0 and there is no band.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y,
                std::abs(y - h / 2) < h / 20 ? Qt::green
                    : x < w / 2              ? Qt::red
                                             : Qt::blue);
    return image;
}

TEST(Thumbnail, LargePictureShowsItsMiddleAtTheFitScale)
{
    TempHome home;
    // Shrunk by 0.216 this is 216 x 108, and a 72 x 54 piece from its middle starts at (216 - 72)
    // / 2 = 72 and (108 - 54) / 2 = 27.
    const QImage picture = halves(1000, 500);
    const QImage thumb = make_thumbnail(save_png(home, picture, "wide.png"));
    ASSERT_EQ(thumb.size(), QSize(72, 54));

    // Exactly the middle 72 x 54 of the picture shrunk to 216 x 108.
    const QImage middle = imaging::resize_lanczos(picture, { 216, 108 }).copy(72, 27, 72, 54);
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(thumb.pixelColor(x, y), middle.pixelColor(x, y)) << x << "," << y;

    // And what that means: red left, blue right, the green band across the centre.
    EXPECT_EQ(thumb.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(thumb.pixelColor(68, 50), QColor(Qt::blue));
    // Row 27 of the thumbnail is row 27 + 27 = 54 of the shrunk picture, the middle of its 108
    // rows.
    EXPECT_EQ(thumb.pixelColor(10, 27), QColor(Qt::green));
}

TEST(Thumbnail, SmallPictureIsCentredUnscaledOnPaleBlue)
{
    TempHome home;
    // Every opaque pixel gets a colour of its own, so a shift by one pixel fails. The first column
    // is fully transparent to show how alpha is treated.
    QImage picture(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixelColor(x, y, QColor(x * 6, y * 8, 77, x == 0 ? 0 : 255));
    const QImage thumb = make_thumbnail(save_png(home, picture, "small.png"));
    ASSERT_EQ(thumb.size(), QSize(72, 54));
    for (int y = 0; y < 54; ++y) {
        for (int x = 0; x < 72; ++x) {
            // The margins are (72 - 40) / 2 = 16 and (54 - 30) / 2 = 12, so the picture covers
            // columns 16 to 55 and rows 12 to 41.
            const bool inside = x >= 16 && x < 56 && y >= 12 && y < 42;
            const QColor expected = inside ? picture.pixelColor(x - 16, y - 12) : PALE_BLUE;
            // Only the alpha is compared here, since the colour of a fully transparent pixel is
            // lost in a premultiplied format.
            if (inside && expected.alpha() == 0) {
                ASSERT_EQ(thumb.pixelColor(x, y).alpha(), 0) << "transparent pixels are copied, not blended";
            } else {
                ASSERT_EQ(thumb.pixelColor(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(Thumbnail, HomeRelativePathIsExpanded)
{
    TempHome home;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const QString dir = QDir::homePath() + QStringLiteral("/.quillet-test-") + QString::number(::getpid());
    QDir().mkpath(dir);
    ASSERT_TRUE(halves(10, 10).save(dir + QStringLiteral("/a.png")));
    const std::string tilde = "~/.quillet-test-" + std::to_string(::getpid()) + "/a.png";
    EXPECT_FALSE(make_thumbnail(tilde).isNull());
    QDir(dir).removeRecursively();
}

// A PNG chunk with its CRC.
std::string png_chunk(const char* type, const std::string& data)
{
    // Holds the CRC step for each byte value, so the loop below takes a whole byte at a time.
    // Built once, at the first call.
    static const auto table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // In a PNG chunk the CRC covers the type and the data but not the length, so those two are
    // joined first.
    const std::string body = std::string(type, 4) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned char b : body)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    // PNG stores its numbers with the highest byte first; each conversion to char keeps only the
    // low eight bits.
    const auto be32 = [](quint32 v) {
        return std::string { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
    };
    return be32(static_cast<quint32>(data.size())) + body + be32(crc);
}

TEST(Thumbnail, BadFilesGiveNoThumbnail)
{
    TempHome home;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    halves(300, 200).save(&buffer, "PNG");

    // 30000 x 30000 RGBA in a file of a few dozen bytes.
    const std::string header("\x00\x00\x75\x30\x00\x00\x75\x30\x08\x06\x00\x00\x00", 13);
    // The chunks carry correct CRCs, so a wrong checksum is not what gets this file refused.
    const std::string bomb = std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header)
        + png_chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + png_chunk("IEND", "");

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        { "empty path", "" },
        { "missing", (home.root() / "missing.png").string() },
        { "folder", home.root().string() },
        { "truncated", home.write("cut.png", png.left(png.size() / 2).toStdString()).string() },
        { "not an image", home.write("text.png", "这不是图片").string() },
        { "decompression bomb", home.write("bomb.png", bomb).string() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(make_thumbnail(c.path).isNull());
        EXPECT_TRUE(make_contained_image(c.path).isNull());
    }
}

TEST(ContainedImage, WholePictureCentredOnWhite)
{
    TempHome home;
    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::red);
    // A picture smaller than the frame is not enlarged: it starts at (240 - 100) / 2 = 70 and (328
    // - 100) / 2 = 114 and ends at 169 and 213.
    const QImage small = make_contained_image(save_png(home, square, "square.png"), { 240, 328 });
    ASSERT_EQ(small.size(), QSize(240, 328));
    EXPECT_EQ(small.pixelColor(69, 113), QColor(Qt::white));
    EXPECT_EQ(small.pixelColor(70, 114), QColor(Qt::red));
    EXPECT_EQ(small.pixelColor(169, 213), QColor(Qt::red));
    EXPECT_EQ(small.pixelColor(170, 214), QColor(Qt::white));

    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QImage fitted = make_contained_image(save_png(home, wide, "wide.png"));
    ASSERT_EQ(fitted.size(), QSize(260, 354));
    // 2000 x 1000 fits 260 x 130, placed 112 rows down.
    EXPECT_EQ(fitted.pixelColor(0, 111), QColor(Qt::white));
    EXPECT_EQ(fitted.pixelColor(0, 112), QColor(Qt::blue));
    // The last row of the picture is 112 + 130 - 1 = 241. It fills the full width, so there is no
    // margin at the sides.
    EXPECT_EQ(fitted.pixelColor(259, 241), QColor(Qt::blue));
    EXPECT_EQ(fitted.pixelColor(259, 242), QColor(Qt::white));
}

}  // namespace
}  // namespace quillet::phrases
