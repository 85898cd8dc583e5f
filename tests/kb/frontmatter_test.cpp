/*
 * Gives note_row a path and a note's text and compares the title, tags, scenario and body it
 * returns. A table holds the parsing rules, one text per rule; two further tests cover the length
 * limit of the body and the title taken from the file name. The text is handed over directly, with
 * no file written first.
 */
#include "kb/notes/frontmatter.h"

#include <gtest/gtest.h>

#include "kb/index/note_indexer.h"

namespace quillet::kb {
namespace {

struct RowCase {
    const char* name;
    std::string text;
    std::string title;
    std::string tags;
    std::string scenario;
    std::string body;
};

TEST(Frontmatter, NoteRowsFollowTheFrontMatterRules)
{
    // Quote marks pair in order whatever their kind: in ['a", "b'] the first two enclose a and the
    // last two b, giving a b. With one mark only, as in ["a, b], the commas split instead and the
    // mark stays. Double quotes at the ends of a title are stripped as far as they go, so the
    // title with escaped quotes loses both closing marks and ends in a backslash.
    const std::vector<RowCase> cases = {
        { "no front matter: file name is the title, body untouched", "  \n正文第一行\n", "退款说明", "", "",
            "  \n正文第一行\n" },
        { "never closed: the opening line stays in the body", "---\ntitle: 未闭合\n正文", "退款说明", "", "",
            "---\ntitle: 未闭合\n正文" },
        { "unquoted list joined by one space", "---\ntags: [退款, 售后]\n---\n正文", "退款说明", "退款 售后",
            "", "正文" },
        { "quoted list keeps the space inside an item", "---\ntags: [\"七天 无理由\", \"售后\"]\n---\nx",
            "退款说明", "七天 无理由 售后", "", "x" },
        { "mixed quotes pair up in order", "---\ntags: ['a\", \"b']\n---\n", "退款说明", "a b", "", "" },
        { "an unclosed quote falls back to commas", "---\ntags: [\"a, b]\n---\n", "退款说明", "\"a b", "",
            "" },
        { "a text value is taken unchanged", "---\ntags: 退款, 售后\n---\n", "退款说明", "退款, 售后", "",
            "" },
        { "indented dash lines give an empty value", "---\ntags:\n  - a\n  - b\n---\n", "退款说明", "", "",
            "" },
        { "empty title stays empty", "---\ntitle:\n---\n", "", "", "", "" },
        { "escaped quotes keep their backslashes", "---\ntitle: \"Say \\\"hi\\\"\"\n---\n", "Say \\\"hi\\",
            "", "", "" },
        { "single quotes are kept", "---\ntitle: '退款'\n---\n", "'退款'", "", "", "" },
        { "quoted keys and a later key win", "---\n\"title\": 一\ntitle: 二\nscenario: 催发货\n---\n", "二",
            "", "催发货", "" },
        { "value after the first colon only", "---\ntitle: 链接: http://x\n---\n", "链接: http://x", "", "",
            "" },
        { "a bracketed title is text", "---\ntitle: [重要] 退款\n---\n", "[重要] 退款", "", "", "" },
        { "text after the closing dashes starts the body", "---\ntitle: t\n----\n正文", "t", "", "",
            "-\n正文" },
        { "carriage returns end lines too", "---\r\ntitle: 甲\r\nscenario: 乙\r\n---\r\n\r\n正文\r\n", "甲",
            "", "乙", "正文" },
        { "undecodable bytes become replacement characters",
            "---\ntitle: \xff标题\ntags: [a\xfe]\n---\n正\xff文", "\uFFFD标题", "a\uFFFD", "", "正\uFFFD文" },
        { "ideographic spaces are trimmed", "---\ntitle:\u3000标题\u3000\n---\n\u3000正文\u3000", "标题", "",
            "", "正文" },
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is the same for all cases, so an expected title of 退款说明 means the fallback to
        // the file name; a title key with no value does not fall back.
        const NoteRow row = note_row("/v/sub/退款说明.md", c.text);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.tags, c.tags);
        EXPECT_EQ(row.scenario, c.scenario);
        EXPECT_EQ(row.body, c.body);
    }
}

TEST(Frontmatter, BodyIsCutAtFiveHundredCharactersNotBytes)
{
    // 字 takes three bytes in UTF-8, so 500 characters are 1500 of the 1800 bytes; a cut at 500
    // bytes would end inside the 167th character.
    std::string body;
    for (int i = 0; i < 600; ++i)
        body += "字";
    const NoteRow row = note_row("/v/a.md", "---\ntitle: t\n---\n" + body);
    EXPECT_EQ(row.body, body.substr(0, std::size_t { 500 } * 3));
}

TEST(Frontmatter, TitleFallsBackToTheNameWithoutItsLastExtension)
{
    // A name with nothing but dots before md has no extension to remove, so .md and ..md stay
    // whole.
    for (const auto& [path, title] :
        std::vector<std::pair<std::string, std::string>> { { "/v/a.b.md", "a.b" }, { "/v/.md", ".md" },
            { "/v/..md", "..md" }, { "/v/x\xff.md", "x\uFFFD" } }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(note_row(path, "text").title, title);
    }
}

}  // namespace
}  // namespace quillet::kb
