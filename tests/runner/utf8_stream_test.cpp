#include "runner/utf8_stream.h"

#include <gtest/gtest.h>

namespace quillet::runner {
namespace {

struct Case {
    const char* bytes;
    const char* decoded;  // one U+FFFD per maximal invalid subsequence
};

const Case CASES[] = {
    { "", "" },
    { "好的😀 ok", "好的😀 ok" },
    { "\xE4\xBD"
      "b",
        "\uFFFD"
        "b" },  // a truncated 你 before an ASCII letter
    { "a\xF0\x9F\x98", "a\uFFFD" },  // an emoji cut off at the end
    { "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD" },  // an encoded surrogate
    { "\xC0\xAF", "\uFFFD\uFFFD" },  // an overlong slash
    { "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD" },  // beyond U+10FFFF
    { "\xFF\xFE好\xE4\xBD", "\uFFFD\uFFFD好\uFFFD" },
    { "a\xF0\x9F\x98\x80\x80", "a😀\uFFFD" },
};

TEST(Utf8Stream, InvalidBytesBecomeOneReplacementPerMaximalSubpart)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decode_utf8_lossy(c.bytes), c.decoded);
        EXPECT_EQ(is_valid_utf8(c.bytes), std::string(c.bytes) == c.decoded);
    }
}

// The decoded text with the replacement characters left out, as the draft's decoder gives it.
std::string without_replacements(std::string text)
{
    for (std::size_t at; (at = text.find("\uFFFD")) != std::string::npos;)
        text.erase(at, 3);
    return text;
}

TEST(Utf8Stream, ASplitAnywhereGivesTheSameTextAndNeverABrokenCharacter)
{
    for (const auto invalid : { Utf8StreamDecoder::Invalid::replace, Utf8StreamDecoder::Invalid::drop }) {
        SCOPED_TRACE(invalid == Utf8StreamDecoder::Invalid::drop ? "invalid bytes left out" : "replaced");
        for (const Case& c : CASES) {
            const std::string bytes = c.bytes;
            const std::string expected
                = invalid == Utf8StreamDecoder::Invalid::drop ? without_replacements(c.decoded) : c.decoded;
            for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
                for (std::size_t cut2 = cut; cut2 <= bytes.size(); ++cut2) {
                    SCOPED_TRACE(bytes + " cut at " + std::to_string(cut) + ", " + std::to_string(cut2));
                    Utf8StreamDecoder decoder(invalid);
                    std::string joined;
                    for (const std::string& piece :
                        { decoder.decode(bytes.substr(0, cut)), decoder.decode(bytes.substr(cut, cut2 - cut)),
                            decoder.decode(bytes.substr(cut2)), decoder.finish() }) {
                        EXPECT_TRUE(is_valid_utf8(piece));
                        joined += piece;
                    }
                    EXPECT_EQ(joined, expected);
                }
            }
        }
    }
}

}  // namespace
}  // namespace quillet::runner
