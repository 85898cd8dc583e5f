#include "picture/blocks_image.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

#include "picture/text_measure.h"
#include "support/temp_home.h"

namespace quillet::picture {
namespace {

using quillet::testing::TempHome;

const QColor WHITE(255, 255, 255);

class BlocksImage : public ::testing::Test {
protected:
    std::string picture(int w, int h, QColor colour, const char* name)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        const std::string path = (home.root() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    QImage render(const BlockList& blocks)
    {
        const std::string out = (home.root() / "out.png").string();
        EXPECT_EQ(render_blocks_to_image(blocks, out), out);
        return QImage(QString::fromStdString(out));
    }
    // Rows that hold any non-white pixel.
    static std::vector<int> inked_rows(const QImage& image)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != WHITE) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }

    TempHome home;
    QFontMetricsF metrics { load_ui_font(30) };
};

TEST_F(BlocksImage, OneTextLineIsItsInkHeightPlusMargins)
{
    const QImage out = render({ make_text_block("  您好，订单已发出 \n") });
    EXPECT_EQ(out.width(), 900);
    EXPECT_EQ(out.height(), line_height(metrics, QStringLiteral("您好，订单已发出")) + 56);
    EXPECT_EQ(out.pixelColor(0, 0), WHITE);
    EXPECT_FALSE(out.hasAlphaChannel());
}

TEST_F(BlocksImage, ImagesAreCentredAndShrunkToTheContentWidth)
{
    struct Case {
        QSize source, placed;
        int canvas_height;
    };
    const Case cases[] = {
        { { 400, 300 }, { 400, 300 }, 356 },
        { { 1000, 500 }, { 844, 422 }, 478 },
        { { 1700, 1 }, { 844, 1 }, 57 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.width());
        const QImage out
            = render({ make_image_block(picture(c.source.width(), c.source.height(), Qt::red, "p.png")) });
        ASSERT_EQ(out.size(), QSize(900, c.canvas_height));
        const int left = 28 + (844 - c.placed.width()) / 2;
        EXPECT_EQ(out.pixelColor(left, 28), QColor(Qt::red));
        EXPECT_EQ(out.pixelColor(left + c.placed.width() - 1, 28 + c.placed.height() - 1), QColor(Qt::red));
        EXPECT_EQ(out.pixelColor(left - 1, 28), WHITE);
        EXPECT_EQ(out.pixelColor(left, 27), WHITE);
        EXPECT_EQ(out.pixelColor(left + c.placed.width(), 28), WHITE);
    }
}

TEST_F(BlocksImage, TransparentPartsOfAPictureShowTheWhiteCanvas)
{
    const QImage out = render({ make_image_block(picture(100, 100, QColor(0, 0, 255, 0), "clear.png")) });
    EXPECT_EQ(out.pixelColor(28 + 372, 60), WHITE);
}

TEST_F(BlocksImage, BlocksAreDrawnInOrderWithGaps)
{
    const QString text = QStringLiteral("第一段");
    const QImage out
        = render({ make_text_block("第一段"), make_image_block(picture(200, 50, Qt::blue, "b.png")) });
    const int text_height = line_height(metrics, text);
    const int image_top = 28 + text_height + 18;
    EXPECT_EQ(out.height(), image_top + 50 + 28);
    EXPECT_EQ(out.pixelColor(450, image_top), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(450, image_top - 1), WHITE);
    const auto rows = inked_rows(out);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 28);  // the ink starts at the margin, not above it
    EXPECT_LT(rows.front(), 28 + text_height);
}

TEST_F(BlocksImage, NothingUsefulOrMissingPictureRaiseBeforeDrawing)
{
    EXPECT_THROW(render_blocks_to_image({ make_text_block(" \n\u3000") }), NothingToRenderError);
    EXPECT_THROW(render_blocks_to_image({}), NothingToRenderError);
    const std::string out = (home.root() / "never.png").string();
    try {
        render_blocks_to_image({ make_text_block("看图"), make_image_block("~/no-such-picture.png") }, out);
        FAIL() << "expected ImageNotFoundError";
    } catch (const ImageNotFoundError& e) {
        EXPECT_EQ(
            std::string(e.what()), "图片不存在: " + QDir::homePath().toStdString() + "/no-such-picture.png");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_THROW(render_blocks_to_image({ make_image_block(home.write("x.png", "不是图片").string()) }, out),
        RenderIoError);
}

TEST_F(BlocksImage, TemporaryFileIsNamedForTheComposer)
{
    const std::string path = render_blocks_to_image({ make_text_block("临时") });
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(name.rfind("wechat_mixed_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    std::filesystem::remove(path);
}

TEST_F(BlocksImage, ChineseIsDrawnAsGlyphsNotAsMissingGlyphBoxes)
{
    // Missing glyphs all draw the same box; real glyphs differ from each other.
    const auto glyph = [&](const char* ch) { return render({ make_text_block(ch) }); };
    EXPECT_NE(glyph("你"), glyph("好"));
    EXPECT_NE(glyph("话"), glyph("术"));
}

TEST_F(BlocksImage, EmojiAreDrawnInColour)
{
    // The text colour is a dark grey, and its anti-aliased edges stay grey.
    const auto has_colour = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() })
                    > 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(has_colour(render({ make_text_block("👍") })));
    EXPECT_TRUE(has_colour(render({ make_text_block("好的👍") })));
    EXPECT_FALSE(has_colour(render({ make_text_block("好的") })));
}

TEST(TextWrap, ParagraphsAndCharacterWiseBreaks)
{
    const QFontMetricsF metrics(load_ui_font(30));
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        { "", { QString() } },
        { "一\n\n二", { QStringLiteral("一"), QString(), QStringLiteral("二") } },
        { "一\r\n二\r三\u2028四\x0b五",
            { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                QStringLiteral("五") } },
        { "末尾\n", { QStringLiteral("末尾") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap_text_by_width(metrics, QString::fromUtf8(c.text), 844), c.lines);
    }
    const QString word(120, QLatin1Char('W'));
    const QStringList lines = wrap_text_by_width(metrics, word, 844);
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), word);
    for (const QString& line : lines)
        EXPECT_LE(text_width(metrics, line), 844);
    EXPECT_GT(text_width(metrics, lines.first() + QLatin1Char('W')), 844);
    EXPECT_EQ(wrap_text_by_width(metrics, QStringLiteral("宽"), 1), QStringList { QStringLiteral("宽") });
}

// A blank line inside a text keeps the room of a whole line between its neighbours.
TEST_F(BlocksImage, BlankLinesKeepAFullLineHeight)
{
    for (const char* blank : { "", "  ", "\u3000" }) {
        SCOPED_TRACE(blank);
        const QImage out = render({ make_text_block(std::string("第一行\n") + blank + "\n第三行") });
        const auto rows = inked_rows(out);
        ASSERT_FALSE(rows.empty());
        const auto gap = std::adjacent_find(rows.begin(), rows.end(), [](int a, int b) { return b - a > 1; });
        ASSERT_NE(gap, rows.end()) << "the two lines run together";
        const int first_line = *gap - rows.front() + 1;
        const int blank_room = *(gap + 1) - *gap - 1;
        EXPECT_GE(blank_room, first_line);
    }
}

}  // namespace
}  // namespace quillet::picture
