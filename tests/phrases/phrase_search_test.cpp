// The picker's search: pinyin of Chinese text, matches by text, full pinyin, initials and one
// typo, and the order of the hits.
#include "phrases/phrase_search.h"

#include <gtest/gtest.h>

namespace quillet::phrases {
namespace {

TEST(Pinyin, ChineseTextGivesSyllablesAndInitials)
{
    // Letters are lowered, and punctuation and spaces are dropped. A run of Latin letters or
    // digits stays whole in the initials too, so SF123 appears in full in both strings.
    const struct {
        const char* text;
        Pinyin pinyin;
    } cases[] = {
        { "退款", { "tuikuan", "tk" } },
        { "您好，已发货", { "ninhaoyifahuo", "nhyfh" } },
        { "订单 SF123 已签收", { "dingdansf123yiqianshou", "ddsf123yqs" } },
        { "OK!", { "ok", "ok" } },
        { "[图]  ", { "tu", "t" } },
        { "", { "", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pinyin_of(c.text), c.pinyin);
    }
}

TEST(EditsToFind, CountsTheEditsToTheClosestPart)
{
    // The pattern may start and end anywhere in the text at no cost. Two swapped letters count as
    // two edits, as in "kaun" for "kuan"; a wrong, missing or extra letter counts as one. With
    // nothing to match, the cost is the pattern's length.
    const struct {
        const char* pattern;
        const char* text;
        std::size_t edits;
    } cases[] = {
        { "kuan", "tuikuan", 0 },
        { "kaun", "tuikuan", 2 },
        { "kuam", "tuikuan", 1 },
        { "tuikan", "tuikuan", 1 },
        { "tuikuuan", "tuikuan", 1 },
        { "xyz", "tuikuan", 3 },
        { "", "abc", 0 },
        { "abc", "", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
        EXPECT_EQ(edits_to_find(c.pattern, c.text), c.edits);
    }
}

class PhraseIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 坏的 is not a list and must add no entries. The last phrase of 售前 is made of blocks, and
        // its preview joins the text with [图] in place of the image.
        index.rebuild(Json::parse(R"({
            "售后": ["退款已原路返回", "请提供订单号", "Tracking number please"],
            "售前": ["您好，请问有什么可以帮您", [{"type": "text", "content": "退货地址"}, {"type": "image", "path": "/a.png"}]],
            "坏的": {"not": "a list"}
        })"));
    }
    // A hit holds only a position in entries(), so the preview is looked up there, in the order of
    // the hits.
    std::vector<std::string> found(const char* query, std::size_t limit = 10) const
    {
        std::vector<std::string> texts;
        for (const SearchHit& hit : index.search(query, limit))
            texts.push_back(index.entries()[hit.entry].preview);
        return texts;
    }

    PhraseIndex index;
};

TEST_F(PhraseIndexTest, FindsByTextPinyinInitialsAndOneTypo)
{
    using Texts = std::vector<std::string>;
    // "tuikan" lacks one letter and is found, while "tuikaun" needs two edits and is not.
    // "dingdna" looks like a swap too, but without its n it is "dingda", the beginning of
    // "dingdan", so one edit is enough. Image paths and group names are not searched, hence
    // nothing for "a.png" and 售后.
    const struct {
        const char* query;
        Texts texts;
    } cases[] = {
        { "订单", { "请提供订单号" } },
        { "tk", { "退款已原路返回" } },
        { "TH", { "退货地址  [图]" } },
        { "tui", { "退款已原路返回", "退货地址  [图]" } },
        { "dingdan", { "请提供订单号" } },
        { "ding dan", { "请提供订单号" } },
        { "tracking", { "Tracking number please" } },
        { "tuikaun", {} },
        { "tuikan", { "退款已原路返回" } },
        { "dingdna", { "请提供订单号" } },
        { "dnigdan", {} },
        { "dnig", {} },
        { "图", { "退货地址  [图]" } },
        { "a.png", {} },
        { "售后", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(found(c.query), c.texts);
    }
}

TEST_F(PhraseIndexTest, BetterMatchesComeFirstThenTheMoreUsed)
{
    // "qin" begins the pinyin of 请提供订单号 and is only inside the greeting's; "qing" is also
    // one typo away from the "king" of Tracking.
    const std::vector<std::string> by_match = { "请提供订单号", "您好，请问有什么可以帮您" };
    EXPECT_EQ(found("q"), by_match);
    EXPECT_EQ(found("qin"), by_match);
    // Takes effect on the index already built. For "qin" the five uses do not lift the greeting
    // over a match at the beginning of the pinyin.
    index.set_uses(
        [](const SearchEntry& entry) { return entry.preview == "您好，请问有什么可以帮您" ? 5 : 0; });
    EXPECT_EQ(found("qin"), by_match);
    EXPECT_EQ(found("qing"),
        (std::vector<std::string> { "请提供订单号", "您好，请问有什么可以帮您", "Tracking number please" }));
    // Both phrases contain the character itself, and its position in the text does not count, so
    // here the uses decide.
    EXPECT_EQ(found("请"), (std::vector<std::string> { "您好，请问有什么可以帮您", "请提供订单号" }));
    // A blank query lists everything, the most used first, up to the limit.
    EXPECT_EQ(found("  ", 2), (std::vector<std::string> { "您好，请问有什么可以帮您", "退款已原路返回" }));
    // An entry's index counts within its group: the fifth entry overall is the second phrase of
    // 售前, so its index is 1.
    EXPECT_EQ(index.entries().size(), 5U);
    EXPECT_EQ(index.entries()[4].group, "售前");
    EXPECT_EQ(index.entries()[4].index, 1);
}

}  // namespace
}  // namespace quillet::phrases
