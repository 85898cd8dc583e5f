#include "phrases/phrase_text.h"

#include <gtest/gtest.h>

namespace quillet::phrases {
namespace {

TEST(PhraseText, PreviewFullTextAndImages)
{
    struct Case {
        const char* name;
        Json phrase;
        std::string preview;
        std::string full;
        bool images;
    };
    const Json two_lines_then_image = Json::parse(
        R"([{"type": "text", "content": "您好\n请稍等"}, {"type": "image", "path": "/a.png"}])");
    const Case cases[] = {
        { "plain string", "你好", "你好", "你好", false },
        { "one text block", Json::parse(R"([{"type": "text", "content": "你好"}])"), "你好", "你好", false },
        { "lines then image", two_lines_then_image, "您好 请稍等  [图]", "您好\n请稍等", true },
        { "non-objects skipped", Json::parse(R"([7, "字符串", {"type": "text", "content": "只有我"}])"),
            "只有我", "只有我", false },
        { "blank text block", Json::parse(R"([{"type": "text", "content": " \n\u3000 "}])"), "", "", false },
        { "image only", Json::parse(R"([{"type": "image", "path": "x.png"}])"), "[图]", "", true },
        { "trailing spaces", Json::parse(R"([{"type": "text", "content": "第一行\n第二行  "}])"),
            "第一行 第二行", "第一行\n第二行", false },
        { "leading space kept in full text", Json::parse(R"([{"type": "text", "content": "  缩进"}])"),
            "缩进", "  缩进", false },
        { "missing content and unknown type", Json::parse(R"([{"type": "text"}, {"type": "video"}])"), "", "",
            false },
        { "two texts",
            Json::parse(R"([{"type": "text", "content": "甲"}, {"type": "text", "content": "乙"}])"),
            "甲  乙", "甲\n乙", false },
        { "null", nullptr, "", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(phrase_preview_text(c.phrase), c.preview);
        EXPECT_EQ(phrase_full_text(c.phrase), c.full);
        EXPECT_EQ(has_images(c.phrase), c.images);
    }
}

TEST(PhraseText, NormalizeKeepsObjectItemsAndTheirExtraKeys)
{
    EXPECT_TRUE(normalize_phrase(nullptr).empty());
    EXPECT_EQ(normalize_phrase("你好"), BlockList { make_text_block("你好") });
    const Json stored = Json::parse(R"([1, {"type": "text", "content": "a", "extra": true}, null])");
    const BlockList blocks = normalize_phrase(stored);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], stored[1]);
}

}  // namespace
}  // namespace quillet::phrases
