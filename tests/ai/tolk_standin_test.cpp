// The stand-in AI tool drafts the demo's replies: it must answer every kind of prompt sensibly.
#include <gtest/gtest.h>

#include "ai/prompts.h"
#include "common/json.h"
#include "common/text.h"
#include "runner/ai_runner.h"
#include "runner/standin.h"
#include "support/temp_home.h"

namespace quillet::ai {
namespace {

// The last message has no sender and so comes from the customer. It is the one that mentions 快递.
const std::vector<ChatMessage> CHAT = {
    { "在吗", "10:01", std::nullopt },
    { "在的，请讲", "10:02", "我" },
    { "我的快递三天了还没到，能帮忙查一下吗", "10:03", std::nullopt },
};

std::string run(const runner::ArgumentVector& cmd)
{
    // Must stay alive until invoke_ai has returned, as the tool is run within that call.
    const runner::tests::ScopedEnv env({ { "TOLK_PAUSE_MS", "0" } });
    return runner::invoke_ai(cmd, runner::tests::standin_config());
}

TEST(TolkStandin, RepliesToTheLastMessageOfTheCustomer)
{
    const std::string prompt = build_reply_prompt(CHAT);
    const std::string reply
        = run(runner::plain_vector(runner::tests::standin_path(), runner::default_ai_args(), prompt));
    EXPECT_TRUE(reply.starts_with("您好")) << reply;
    // Neither the earlier messages nor the fixed prompt text contain 快递, so finding it shows that
    // the reply draws on the last message.
    EXPECT_NE(reply.find("快递"), std::string::npos) << reply;
}

TEST(TolkStandin, AnswersFromTheBestMatchingNote)
{
    const std::string vault = quillet::testing::fixture("ai/vault").string();
    const std::string prompt = build_reply_prompt(CHAT, 20, true);
    const std::string expected = "您好，请提供订单号，我们会在 10 分钟内为您查到快递的最新位置并回复您。";
    // Both ways of passing notes, a whole folder or a list of files, must lead to the same answer.
    // The refund note comes first in the list, so taking whichever file is first should not be
    // enough.
    EXPECT_EQ(run(runner::directory_vector(runner::tests::standin_path(), vault, prompt)), expected);
    EXPECT_EQ(run(runner::file_vector(
                  runner::tests::standin_path(), { vault + "/退款流程.md", vault + "/物流查询.md" }, prompt)),
        expected);
}

TEST(TolkStandin, RefinesAsThePresetAsks)
{
    const std::string draft = "您好，我们马上为您查询快递的最新物流信息，请稍候。非常感谢您的耐心等待。";
    // Looping over the presets themselves means that a newly added one is tested too, and must
    // change the draft.
    for (const RefinePreset& preset : REFINE_PRESETS) {
        SCOPED_TRACE(preset.key);
        const std::string prompt = build_refine_prompt(CHAT, draft, std::string(preset.instruction));
        const std::string refined
            = run(runner::plain_vector(runner::tests::standin_path(), runner::default_ai_args(), prompt));
        EXPECT_NE(refined, draft);
        // A shorter text is the one effect measured here; for the other presets any change will
        // do.
        if (preset.key == "shorter") {
            EXPECT_LT(text::length(refined), text::length(draft));
        }
    }
}

TEST(TolkStandin, ExtractsAKnowledgeEntryAsJson)
{
    const std::string out = run(runner::extraction_vector(
        runner::tests::standin_path(), build_extraction_prompt(CHAT, "已为您加急处理")));
    // The output is parsed as it stands, without the unwrapping of fences that extract_kb_entry
    // does, so the tool has to print bare JSON.
    const Json entry = Json::parse(out);
    ASSERT_TRUE(entry.is_object());
    // The expected title is the content of the first message in CHAT.
    EXPECT_EQ(entry["title"], "在吗");
    EXPECT_TRUE(entry["scenario"].is_string());
    EXPECT_TRUE(entry["tags"].is_array());
}

}  // namespace
}  // namespace quillet::ai
