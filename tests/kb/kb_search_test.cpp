/*
 * Runs keyword searches against small vaults built in a temporary folder and compares the titles
 * found, in order, with the expected ones. Longer words of a query go to a full-text level, short
 * ones to a substring level whose hits follow. A note becomes searchable once it is indexed, so
 * notes are written first, then rebuild_index or update_index runs, then search. The last test
 * feeds oversized and SQL-like queries and checks that the index survived them.
 */
#include "kb/search/kb_search.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/text.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using testing::TempVault;
using testing::titles_of;

// A small vault about refunds and shipping, indexed.
struct IndexedVault : TempVault {
    IndexedVault()
    {
        note("退款流程.md",
            "---\ntitle: \"退款流程\"\ntags: [\"七天 无理由\", \"售后\"]\nscenario: 客户要求退款\n---\n\n"
            "客户申请退款时，先核对订单号，再说明七天无理由退货的条件。Refund within 7 days.");
        note("发货.md", "没有前言的笔记：工作日 16 点前付款当天发货。");
        note("积分.md", "---\ntitle:\n---\n积分可以抵扣现金，退款时积分一并扣回。");
        note("nearby.md", "The warehouse is nearby and a title:refund column filter is just text here.");
        rebuild_index(vault, db);
    }
};

TEST(KbSearch, EmptyQueriesAndMissingDatabaseGiveNothingAndCreateNothing)
{
    IndexedVault v;
    // The third query holds just quotes, spaces and the ideographic space U+3000, so no word is
    // left once it is split.
    for (const std::string query : { "", "   ", "\"'\"  ' \u3000" }) {
        SCOPED_TRACE(query);
        EXPECT_TRUE(search(query, v.vault, 15, v.db).empty());
    }
    const std::string missing = (v.home.root() / "none.db").string();
    EXPECT_TRUE(search("退款", v.vault, 15, missing).empty());
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(search("退款", v.vault, 0, v.db).empty());
}

TEST(KbSearch, FullTextHitsComeFirstThenSubstringHitsEachNoteOnce)
{
    IndexedVault v;
    // "无理由退货" runs the full-text level, "积分" the substring level; "退款流程" has both.
    const auto hits = search("积分 无理由退货 售后", v.vault, 15, v.db);
    // "售后" is in the tags of "退款流程", so the substring level finds that note a second time; it
    // keeps its full-text place and is listed once.
    EXPECT_EQ(titles_of(hits), (std::vector<std::string> { "退款流程", "积分" }));
    EXPECT_GT(hits[0].score, 0.0);
    EXPECT_EQ(hits[0].snippet, "...明七天[无理由退货]的条件。...");
    EXPECT_EQ(hits[0].scenario, "客户要求退款");
    // Two tags in the front matter come back as three, because a space inside a tag separates it.
    EXPECT_EQ(hits[0].tags, (std::vector<std::string> { "七天", "无理由", "售后" }));
    EXPECT_EQ(hits[1].score, 1.0);
    EXPECT_EQ(hits[1].title, "积分") << "an empty title falls back to the file name";
}

TEST(KbSearch, ShortWordsGiveSubstringHitsInTermOrderWithTheBodyStart)
{
    IndexedVault v;
    const auto hits = search("发货 退款", v.vault, 15, v.db);
    EXPECT_EQ(titles_of(hits), (std::vector<std::string> { "发货", "积分", "退款流程" }));
    for (const SearchResult& hit : hits)
        EXPECT_EQ(hit.score, 1.0);
    EXPECT_EQ(hits[0].snippet, "没有前言的笔记：工作日 16 点前付款当天发货。");
    std::string long_body;
    for (int i = 0; i < 130; ++i)
        long_body += "长";
    v.note("长.md", long_body);
    update_index(v.vault, v.db);
    // The cut counts characters, not bytes: each "长" takes three bytes in UTF-8, so 120 of the 130
    // characters make 360 of 390 bytes.
    EXPECT_EQ(search("长", v.vault, 15, v.db).at(0).snippet, long_body.substr(0, std::size_t { 120 } * 3));
}

TEST(KbSearch, FullTextIgnoresLetterCaseAndNeedsEveryTerm)
{
    IndexedVault v;
    EXPECT_EQ(
        titles_of(search("REFUND", v.vault, 15, v.db)), (std::vector<std::string> { "退款流程", "nearby" }));
    // "nearby" has "refund" but not "within", so it drops out.
    EXPECT_EQ(titles_of(search("refund within", v.vault, 15, v.db)), std::vector<std::string> { "退款流程" });
}

TEST(KbSearch, FullTextHitsAreRankedBestFirst)
{
    TempVault v;
    // The file names run against the expected ranking: "a_once" sorts first by name, so listing
    // "b_often" first takes a real comparison of relevance.
    v.note("a_once.md",
        "发票问题只提到一次，后面是很长的其他内容：物流、售后、积分、会员、退换货、优惠券、预售。");
    v.note("b_often.md", "发票问题 发票问题 发票问题");
    rebuild_index(v.vault, v.db);
    const auto hits = search("发票问题", v.vault, 15, v.db);
    EXPECT_EQ(titles_of(hits), (std::vector<std::string> { "b_often", "a_once" }));
    EXPECT_GT(hits[0].score, hits[1].score);
}

TEST(KbSearch, TopKLimitsBothLevels)
{
    IndexedVault v;
    EXPECT_EQ(search("退款", v.vault, 1, v.db).size(), 1u);
    // "_" matches any single character here, so all four notes qualify and the limit leaves three.
    EXPECT_EQ(search("_", v.vault, 3, v.db).size(), 3u);
}

TEST(KbSearch, VaultPrefixKeepsSiblingFoldersOutWithOrWithoutTrailingSlash)
{
    TempVault v;
    v.note("kb/a.md", "共同的内容");
    v.note("kb2/b.md", "共同的内容");
    v.note("kb_x/c.md", "共同的内容");
    rebuild_index(v.vault, v.db);
    // "/kb" is also the start of "/kb2/b.md" and "/kb_x/c.md"; a bare prefix comparison would let
    // both in.
    const std::string kb = v.vault + "/kb";
    for (const std::string& vault : { kb, kb + "/", kb + "//" }) {
        SCOPED_TRACE(vault);
        EXPECT_EQ(titles_of(search("共同的内容", vault, 15, v.db)), std::vector<std::string> { "a" });
        EXPECT_EQ(titles_of(search("共同", vault, 15, v.db)), std::vector<std::string> { "a" });
    }
    // Read as a pattern, "kb_" would match the folder "kb2".
    EXPECT_EQ(count_indexed_notes(v.vault + "/kb_", v.db), 0) << "no wildcard in the vault path";
    EXPECT_EQ(count_indexed_notes(v.vault + "/kb_x/", v.db), 1);
}

TEST(KbSearch, OnlyTheFirstEightDistinctShortWordsAreLookedUp)
{
    IndexedVault v;
    // The trailing space matters: whatever is appended becomes the eighth word.
    const std::string seven_absent = "甲 乙 丙 丁 戊 己 庚 ";  // no note holds any of them
    std::string repeated;
    for (int i = 0; i < 600; ++i)
        repeated += "甲 ";
    std::string many_distinct;  // 600 different characters, none of them in a note
    // append returns the string itself, so the space and the character both land in it; the
    // leading space keeps the first character apart from a word placed before it.
    for (char32_t cp = 0x3400; cp < 0x3400 + 600; ++cp)
        text::append_utf8(many_distinct.append(" "), cp);
    const struct {
        std::string query;
        std::vector<std::string> titles;
    } cases[] = {
        { seven_absent + "发货", { "发货" } },  // the eighth distinct word is looked up
        { seven_absent + "辛 发货", {} },  // the ninth is not
        { repeated + "发货", { "发货" } },  // repeats do not count
        { seven_absent + "辛 当天发货", { "发货" } },  // full-text words are not capped
        { "发货" + many_distinct, { "发货" } },  // the words a query leads with win
        { many_distinct + " 发货", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.substr(0, 60));
        EXPECT_EQ(titles_of(search(c.query, v.vault, 15, v.db)), c.titles);
    }
}

TEST(KbSearch, HostileQueriesRunOnlyTheIntendedQuery)
{
    IndexedVault v;
    std::string many_words;  // 10,000 characters of repeated short words
    // Each round adds seven bytes, two characters of three and a space, so 4,286 rounds pass
    // 30,000 bytes, yet just one distinct word remains to look up.
    while (many_words.size() < std::size_t { 10000 } * 3)
        many_words += "退款 ";
    std::string one_word;  // one word of 10,000 characters
    while (one_word.size() < std::size_t { 10000 } * 3)
        one_word += "退";
    const struct {
        std::string query;
        std::vector<std::string> titles;
    } cases[] = {
        { "title:refund", { "nearby" } },  // a column filter is plain text
        { "NEAR", { "nearby" } },  // an operator is plain text
        { "nearby AND warehouse", { "nearby" } },  // "AND" is a word that must occur
        { "退款 OR 1=1", { "积分", "退款流程" } },  // no row holds "1=1" or "or"
        { "\"退款流程\" OR \"积分\"", { "退款流程", "积分" } },  // quotes become spaces
        { "refun*", {} },  // no prefix operator
        { "^Refund", {} },  // no initial-token operator
        { "'); DROP TABLE kb_fts; --", {} },
        { "%", { "nearby", "发货", "积分", "退款流程" } },  // LIKE wildcards act as typed, in table order
        { many_words, { "积分", "退款流程" } },
        { one_word, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.substr(0, 60));
        auto titles = titles_of(search(c.query, v.vault, 15, v.db));
        EXPECT_EQ(titles, c.titles);
    }
    // The files have not changed, so zero added and zero deleted means the stored entries still
    // match them after the DROP TABLE text and the rest.
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 0)) << "the index is untouched";
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 4);
}

}  // namespace
}  // namespace quillet::kb
