/*
 * Tests the UTF-8 text helpers: trimming, counting and cutting by code point, decoding, joining
 * and replacing. Strings are plain bytes, so the cases use characters of several bytes and broken
 * sequences, where byte-wise code would give other results.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace quillet::text {
namespace {

TEST(TextTrim, RemovesUnicodeWhiteSpaceOnlyAtTheEnds)
{
    struct Case {
        const char* input;
        const char* trimmed;
        const char* trimmed_end;
    };
    const Case cases[] = {
        { "", "", "" }, { "  \t\n", "", "" }, { "\u3000您好\u00A0", "您好", "\u3000您好" },
        { " a b ", "a b", " a b" }, { "\u2003第一行\n第二行  ", "第一行\n第二行", "\u2003第一行\n第二行" },
        { "\u200B零宽", "\u200B零宽", "\u200B零宽" },  // zero-width space is not white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(trim(c.input), c.trimmed);
        EXPECT_EQ(trim_end(c.input), c.trimmed_end);
        // has_non_space must agree with trim: it is true exactly when something is left after
        // trimming.
        EXPECT_EQ(has_non_space(c.input), std::string(c.trimmed).size() > 0);
    }
}

TEST(TextCodePoints, CountAndCutByCodePointNotByte)
{
    // Ten characters of three bytes each, so a count of bytes would give 30.
    EXPECT_EQ(length("非常抱歉给您带来不便"), 10u);
    EXPECT_EQ(length("a😀b"), 3u);
    EXPECT_EQ(prefix("非常抱歉给您带来不便，我们马上为您解决。", 12), "非常抱歉给您带来不便，我");
    EXPECT_EQ(prefix("😀😀", 1), "😀");
    EXPECT_EQ(prefix("短", 12), "短");
}

TEST(TextCodePoints, InvalidBytesCountOneEachAndDecodeAsReplacement)
{
    const std::string bad = "a\xE4\xBD"
                            "b\xFF";  // truncated 你, then a stray byte
    // The two bytes of the truncated character count separately: a, E4, BD, b and FF make five.
    EXPECT_EQ(length(bad), 5u);
    std::size_t pos = 1;
    EXPECT_EQ(decode_at(bad, pos), U'\uFFFD');
    // Decoding moves on by one byte after an error, so it cannot stall or swallow the valid "b"
    // further on.
    EXPECT_EQ(pos, 2u);
    std::size_t overlong = 0;
    // C0 AF is an overlong form of "/", which UTF-8 forbids, so it must not decode to a slash.
    EXPECT_EQ(decode_at("\xC0\xAF", overlong), U'\uFFFD');
}

TEST(TextHelpers, JoinAndReplace)
{
    EXPECT_EQ(join({ "a", "b", "c" }, "  "), "a  b  c");
    EXPECT_EQ(join({}, ","), "");
    EXPECT_EQ(replace_all("一\n二\n", "\n", " "), "一 二 ");
}

}  // namespace
}  // namespace quillet::text
