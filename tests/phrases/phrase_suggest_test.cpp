// The phrases offered after a chat read: character pairs of the customer's last messages against
// the phrase texts, rare pairs and the newest message counting more.
#include "phrases/phrase_suggest.h"

#include <gtest/gtest.h>

namespace quillet::phrases {
namespace {

Bigram pair(char32_t a, char32_t b)
{
    return (static_cast<Bigram>(a) << 32) | b;
}

TEST(CharacterBigrams, RunsOfLettersAndDigitsGiveTheirNeighbourPairsOnce)
{
    const struct {
        const char* text;
        std::vector<Bigram> bigrams;
    } cases[] = {
        { "退款", { pair(U'退', U'款') } },
        { "退款退款", { pair(U'退', U'款'), pair(U'款', U'退') } },
        // Punctuation and white space end a run; a lone character gives nothing.
        { "好，退款 吗", { pair(U'退', U'款') } },
        { "SF1", { pair(U's', U'f'), pair(U'f', U'1') } },
        // A placeholder is no word of the text.
        { "{{客户名}}您好", { pair(U'您', U'好') } },
        { "您{{ 客户名 }}好", {} },
        { "{{未关闭", { pair(U'未', U'关'), pair(U'关', U'闭') } },
        { "", {} },
        { "……！", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(character_bigrams(c.text), c.bigrams);
    }
}

Library library()
{
    return Json::parse(R"({
        "售后": ["退款会在3个工作日内原路返回", "换货请先寄回商品，运费我们承担", ["not", "blocks"]],
        "物流": ["您的订单已发货，快递单号稍后发您", "快递一般2到3天送达", [{"type": "image", "path": "/a.png"}]],
        "常用": ["您好，很高兴为您服务", "退款会在3个工作日内原路返回"]
    })");
}

std::vector<std::string> offered(const std::vector<Suggestion>& suggestions)
{
    std::vector<std::string> names;
    for (const Suggestion& s : suggestions)
        names.push_back(s.group + "/" + std::to_string(s.index));
    return names;
}

ChatMessage customer(const char* text)
{
    return { text, std::nullopt, std::nullopt };
}

ChatMessage agent(const char* text)
{
    return { text, std::nullopt, std::string("我") };
}

TEST(SuggestPhrases, ThePhrasesSharingTheCustomersWordsComeFirst)
{
    const struct {
        const char* name;
        std::vector<ChatMessage> messages;
        std::vector<std::string> expected;
    } cases[] = {
        { "one word", { customer("我想退款") }, { "售后/0" } },
        { "the rarer pair wins", { customer("快递到哪了，发货了吗") }, { "物流/0", "物流/1" } },
        { "a greeting", { customer("你好，您好") }, { "常用/0" } },
        // The agent's own lines are not the question.
        { "the agent's words left out", { customer("在吗"), agent("您好，退款会原路返回") }, {} },
        { "nothing shared", { customer("谢谢") }, {} },
        { "no messages", {}, {} },
        // Only the last three of the customer's messages are asked; the newest weighs most.
        { "old messages forgotten",
            { customer("换货运费谁出"), customer("在吗"), customer("在吗"), customer("在吗") }, {} },
        // Two rare pairs of an older message outweigh one common pair of the newest.
        { "older messages count less", { customer("换货运费谁出"), customer("快递到了吗") },
            { "售后/1", "物流/1", "物流/0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offered(suggest_phrases(library(), c.messages)), c.expected);
    }
}

TEST(SuggestPhrases, TheNewestMessageWeighsMost)
{
    const Library lib = Json::parse(R"({ "g": ["退款原路返回", "换货运费承担"] })");
    EXPECT_EQ(offered(suggest_phrases(lib, { customer("换货吗"), customer("退款吗") })),
        (std::vector<std::string> { "g/0", "g/1" }));
    EXPECT_EQ(offered(suggest_phrases(lib, { customer("退款吗"), customer("换货吗") })),
        (std::vector<std::string> { "g/1", "g/0" }));
    // The agent's reply in between does not push the customer's question back.
    EXPECT_EQ(
        offered(suggest_phrases(lib, { customer("退款吗"), customer("换货吗"), agent("退款原路返回") })),
        (std::vector<std::string> { "g/1", "g/0" }));
}

TEST(SuggestPhrases, AtMostTheLimitEachTextOnceEqualScoresByUse)
{
    const Library lib = Json::parse(R"({
        "A": ["订单已取消", "订单已退回", "订单已完成", "订单已关闭"],
        "B": ["订单已取消"]
    })");
    const std::vector<ChatMessage> asked { customer("我的订单呢") };
    // Equal scores keep the library's order, and the copy in B is not offered twice.
    EXPECT_EQ(offered(suggest_phrases(lib, asked)), (std::vector<std::string> { "A/0", "A/1", "A/2" }));
    EXPECT_EQ(offered(suggest_phrases(lib, asked, {}, 5)),
        (std::vector<std::string> { "A/0", "A/1", "A/2", "A/3" }));
    const UseCount uses = [](const std::string& group, const Json& phrase) {
        return group == "A" && phrase == "订单已关闭" ? 7 : 0;
    };
    EXPECT_EQ(offered(suggest_phrases(lib, asked, uses)), (std::vector<std::string> { "A/3", "A/0", "A/1" }));
    EXPECT_TRUE(suggest_phrases(lib, asked, {}, 0).empty());
    EXPECT_TRUE(suggest_phrases(Json::array(), asked).empty());
}

}  // namespace
}  // namespace quillet::phrases
