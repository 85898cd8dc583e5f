/*
 * Compares parse_json_bounded with the JSON library's own parser. Within the nesting bound both
 * must build equal values with the same key order. Text that is nested too deeply or is not JSON
 * must raise JsonError, while try_parse_json_bounded returns nothing for the same text. Very deep
 * inputs are included because a parser that recursed once per level could exhaust the stack on
 * them.
 */
#include "common/json.h"

#include <string>

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Repeats the opening and closing parts depth times around the inner text: nested("[", "1", "]",
// 2) gives "[[1]]". The result is balanced, so a refusal is due to depth and not to syntax.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(ParseJsonBounded, TakesNestingUpToTheBoundAndRefusesOneLevelMore)
{
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // Containers count as levels, scalars do not. Around a 1, MAX_JSON_DEPTH arrays are at the
    // bound; around an empty object the same number of wrappers is one too many. A mixed wrapper
    // adds an object and an array, so 32 of them reach 64 levels and an innermost [] makes 65.
    const Case cases[] = {
        { "arrays at the bound", nested("[", "1", "]", MAX_JSON_DEPTH), true },
        { "objects at the bound", nested("{\"k\":", "1", "}", MAX_JSON_DEPTH), true },
        { "arrays one deeper", nested("[", "1", "]", MAX_JSON_DEPTH + 1), false },
        { "objects one deeper", nested("{\"k\":", "{}", "}", MAX_JSON_DEPTH), false },
        { "mixed at the bound", nested("{\"k\":[", "1", "]}", MAX_JSON_DEPTH / 2), true },
        { "mixed one deeper", nested("{\"k\":[", "[]", "]}", MAX_JSON_DEPTH / 2), false },
        { "mixed, a hostile depth", nested("{\"k\":[", "1", "]}", 100000), false },
        { "an unclosed hostile depth", std::string(200000, '['), false },
        { "a deep value inside a shallow library",
            "{\"问候语\":[\"您好\"],\"坏\":" + nested("[", "\"x\"", "]", 90000) + "}", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_EQ(parse_json_bounded(c.text), Json::parse(c.text));
            EXPECT_TRUE(try_parse_json_bounded(c.text).has_value());
        } else {
            try {
                parse_json_bounded(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const JsonError& e) {
                // The unclosed input is also a syntax error, but the depth must be what is
                // reported, so the parser has to stop at the bound and not read on to the end.
                EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos)
                    << e.what();
            }
            EXPECT_FALSE(try_parse_json_bounded(c.text).has_value());
        }
    }
}

TEST(ParseJsonBounded, ReportsTextThatIsNotJsonAsJsonError)
{
    // 1e400 is well-formed JSON but exceeds the largest double, about 1.8e308. It has to be
    // refused like a syntax error instead of becoming infinity.
    for (const std::string text : { "", "{", "{\"a\":1,}", "[1] x", "nul", "{\"x\": 1e400}", "[-1e400]",
             "{\"a\":[1,2,{\"b\":9e99999}]}" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse_json_bounded(text), JsonError);
        EXPECT_FALSE(try_parse_json_bounded(text).has_value());
    }
}

TEST(ParseJsonBounded, BuildsWhatTheLibrarysOwnParserBuilds)
{
    // Keys repeat after 2000 entries, so k0 to k999 come twice: k0 is first [0, ...] and ends as
    // [2000, ...] while keeping its first place. This covers repeated keys in a large object.
    std::string many = "{";
    for (int i = 0; i < 3000; ++i)
        many += "\"k" + std::to_string(i % 2000) + "\": [" + std::to_string(i) + ", {\"x\": {}}],";
    // The last entry also follows the comma left by the loop, which would be an error before a
    // closing brace.
    many += "\"end\": null}";
    const std::string cases[] = {
        R"({})",
        R"([])",
        R"({"a": 1, "b": 2, "a": 3})",  // a repeated key keeps its first place and its last value
        R"({"o": {"z": [1, {"y": 2, "y": [3]}], "z": "又一次"}, "o": {"q": true}})",
        R"([{"a": 1}, {"a": 2, "b": {"c": {}}}, [], [[]]])",
        R"({"n": -9223372036854775808, "u": 18446744073709551615, "f": -1.5e300, "s": "\u00e9\ud83d\ude00"})",
        R"("只是一个字符串")",
        R"(  false  )",
        many,
    };
    for (const std::string& text : cases) {
        // The large case is cut to 80 characters to keep a failure message readable.
        SCOPED_TRACE(text.substr(0, 80));
        const Json ours = parse_json_bounded(text);
        const Json theirs = Json::parse(text);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ours.dump(), theirs.dump());  // the same order of keys too
    }
}

TEST(ParseJsonBounded, KeepsKeyOrderAndScalars)
{
    const Json value = parse_json_bounded(R"({"z":1,"a":[true,null,"文字",2.5]})");
    EXPECT_EQ(value.dump(), R"({"z":1,"a":[true,null,"文字",2.5]})");
    // With a bound of 0 a lone number still parses, since it opens no container.
    EXPECT_EQ(parse_json_bounded("7", 0), Json(7));
}

}  // namespace
}  // namespace quillet
