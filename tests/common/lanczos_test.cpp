/*
 * Tests the two steps of making a scaled picture: fit_within works out a size that keeps the
 * aspect ratio, and resize_lanczos resamples the pixels to a given size. The resampling is checked
 * through properties that hold whatever the exact filter weights are: a flat colour stays flat,
 * fine detail averages out, and transparent pixels lend no colour to their neighbours.
 */
#include "common/lanczos.h"

#include <gtest/gtest.h>

namespace quillet::imaging {
namespace {

TEST(FitWithin, KeepsAspectAndNeverEnlarges)
{
    struct Case {
        QSize image, box, expected;
    };
    // The smaller of the two scales decides. For 1000x500 in 216x162 they are 0.216 and 0.324,
    // which gives 216x108. For 333x500 in 240x328 they are about 0.72 and 0.656, and the width of
    // 218.4 becomes 218.
    const Case cases[] = {
        { { 1000, 500 }, { 216, 162 }, { 216, 108 } },
        { { 40, 30 }, { 216, 162 }, { 40, 30 } },  // smaller: untouched
        { { 216, 162 }, { 216, 162 }, { 216, 162 } },  // exactly the box
        { { 100, 300 }, { 216, 162 }, { 54, 162 } },
        { { 300, 100 }, { 216, 162 }, { 216, 72 } },
        { { 1000, 3 }, { 216, 162 }, { 216, 1 } },  // never below one pixel
        { { 333, 500 }, { 240, 328 }, { 218, 328 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height());
        EXPECT_EQ(fit_within(c.image, c.box), c.expected);
    }
}

TEST(ResizeLanczos, SolidColourStaysExact)
{
    QImage solid(640, 480, QImage::Format_RGB32);
    solid.fill(QColor(12, 200, 99));
    const QImage out = resize_lanczos(solid, { 37, 23 });
    ASSERT_EQ(out.size(), QSize(37, 23));
    // Filter weights that did not add up to one, or a wrong rounding, would shift a channel by a
    // step, so the comparison allows no tolerance.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_EQ(out.pixelColor(x, y), QColor(12, 200, 99, 255)) << x << "," << y;
}

TEST(ResizeLanczos, FineCheckerboardAveragesToGrey)
{
    QImage board(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            board.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    const QImage out = resize_lanczos(board, { 50, 50 });
    // One output pixel spans 8x8 input pixels, half white and half black, with a mean of 127.5.
    // The outer five pixels are left out because the filter window is cut off near the border.
    for (int y = 5; y < 45; ++y)
        for (int x = 5; x < 45; ++x)
            ASSERT_NEAR(qRed(out.pixel(x, y)), 128, 2);
}

TEST(ResizeLanczos, TransparentPixelsDoNotBleedColour)
{
    // Left half opaque red, right half fully transparent "green": no green may appear.
    QImage image(200, 100, QImage::Format_RGBA8888);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixelColor(x, y, x < 100 ? QColor(255, 0, 0, 255) : QColor(0, 255, 0, 0));
    const QImage out = resize_lanczos(image, { 40, 20 });
    for (int x = 0; x < 40; ++x) {
        const QColor c = out.pixelColor(x, 10);
        // A fully transparent pixel has no visible colour, so its green value does not matter.
        if (c.alpha() > 0) {
            EXPECT_LE(c.green(), 2) << x;
        }
    }
    // The edge falls at output column 20, as 200 columns shrink to 40. Columns 5 and 35 lie well
    // away from it and must keep their side's alpha.
    EXPECT_EQ(out.pixelColor(5, 10), QColor(255, 0, 0, 255));
    EXPECT_EQ(out.pixelColor(35, 10).alpha(), 0);
}

TEST(ResizeLanczos, EmptyInputsGiveNull)
{
    EXPECT_TRUE(resize_lanczos(QImage(), { 10, 10 }).isNull());
    EXPECT_TRUE(resize_lanczos(QImage(10, 10, QImage::Format_RGB32), { 0, 10 }).isNull());
}

}  // namespace
}  // namespace quillet::imaging
