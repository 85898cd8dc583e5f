/*
 * Pins the exact wording and layout of the prompts sent to the AI tool, from single message lines
 * up to the reply, refine and extraction prompts. The shared CHAT and its expected CHAT_TRANSCRIPT
 * run through the prompt tests, which put the transcript between fixed text blocks. A change of
 * wording, spacing or line breaks in a builder therefore has to be made in these constants too.
 */
#include "ai/prompts.h"

#include <gtest/gtest.h>

namespace quillet::ai {
namespace {

ChatMessage msg(std::string content, std::optional<std::string> sender = std::nullopt,
    std::optional<std::string> time = std::nullopt)
{
    // The parameters put the sender before the time, while ChatMessage holds the time first. Both
    // are optional strings, so a mix-up would still compile.
    return { std::move(content), std::move(time), std::move(sender) };
}

// Covers the awkward inputs together: a missing sender, a message of white space only, padded
// content, a padded sender with an empty time, and content of two lines.
const std::vector<ChatMessage> CHAT = {
    msg("在吗", std::nullopt, "10:01"),
    msg("  \u3000 "),
    msg("  好的  ", "我", "10:02"),
    msg("快递三天了还没到\n订单号 8812", " 张三 ", ""),
};

// The blank message leaves no line, an empty time leaves no brackets, and the second line of a
// message gets no sender of its own.
const char* const CHAT_TRANSCRIPT
    = "对方 [10:01]: 在吗\n我 [10:02]: 好的\n张三: 快递三天了还没到\n订单号 8812";

TEST(FormatMessage, WritesSenderTimeAndTrimmedContent)
{
    struct Case {
        ChatMessage message;
        const char* line;
    };
    // A missing or blank sender becomes 对方. An empty time drops the brackets.
    const Case cases[] = {
        { msg(" 好的 ", "我", "10:02"), "我 [10:02]: 好的" },
        { msg("在吗"), "对方: 在吗" },
        { msg("在吗", "  ", ""), "对方: 在吗" },
        { msg("在吗", "客户", " 昨天 "), "客户 [ 昨天 ]: 在吗" },  // the time goes in unchanged
        { msg("第一行\n第二行"), "对方: 第一行\n第二行" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(format_message(c.message), c.line);
    }
}

TEST(Transcript, KeepsTheLastUsefulMessagesAndSkipsBlankOnesBeforeTheLimit)
{
    std::vector<ChatMessage> chat;
    // This makes 50 messages, 25 of them blank. The default limit of 20 must keep 消息6 to 消息25; if
    // blank messages used up the limit, just ten lines would be left.
    for (int i = 1; i <= 25; ++i) {
        chat.push_back(msg("消息" + std::to_string(i)));
        chat.push_back(msg(" \n "));
    }
    std::string expected;
    for (int i = 6; i <= 25; ++i)
        expected += (i > 6 ? "\n" : "") + std::string("对方: 消息") + std::to_string(i);
    EXPECT_EQ(format_transcript(chat), expected);
    EXPECT_EQ(format_transcript(chat, 2), "对方: 消息24\n对方: 消息25");
    EXPECT_EQ(format_transcript(CHAT), CHAT_TRANSCRIPT);
    EXPECT_EQ(format_transcript({ msg(" ") }), "");
}

TEST(ExtractQuery, JoinsTheLastThreeUsefulMessages)
{
    // The blank message takes none of the three places, so b is kept and a falls out.
    EXPECT_EQ(extract_query({ msg("a"), msg(" "), msg("b"), msg("c"), msg("d") }), "b c d");
    EXPECT_EQ(extract_query({ msg(" x "), msg("\u3000y") }, 3), "x y");
    EXPECT_EQ(extract_query({}), "");
}

// The reply prompt for CHAT with the default limit. It ends right after the colon, without a line
// break, and the tests below put their text in front of it.
const std::string REPLY_BODY
    = "你是 IM 聊天回复助手。请根据下面最近的聊天记录，生成一段可以直接发送的中文回复。\n"
      "\n"
      "要求：\n"
      "1. 只输出最终回复正文，不要标题、解释、Markdown 或代码块。\n"
      "2. 语气礼貌、简洁、专业。\n"
      "3. 不要承诺无法从聊天记录确认的事实。\n"
      "4. 如果信息不足，先表达已收到，并说明需要进一步确认。\n"
      "\n"
      "最近聊天记录（格式：发送者 [时间]: 内容；发送者=我 表示你自己发的消息）：\n"
      "对方 [10:01]: 在吗\n"
      "我 [10:02]: 好的\n"
      "张三: 快递三天了还没到\n"
      "订单号 8812\n"
      "\n"
      "请输出回复：";

TEST(ReplyPrompt, WithoutKnowledgeIsTheBodyAlone)
{
    EXPECT_EQ(build_reply_prompt(CHAT), REPLY_BODY);
}

TEST(ReplyPrompt, LocalKnowledgeWithoutCandidatesStartsWithThePreamble)
{
    EXPECT_EQ(build_reply_prompt(CHAT, 20, true),
        "你可以访问本地知识库目录中的文档。请先根据聊天内容在知识库中检索相关文档，结合检索结果和聊天上下文，"
        "生成一段可以直接发送的中文回复。\n\n"
            + REPLY_BODY);
}

TEST(ReplyPrompt, CandidatesReplaceThePreambleAndAreListedInOrder)
{
    // The fields are path, title, scenario, tags, summary and score. The path and the score do not
    // appear in the prompt.
    const std::vector<kb::SearchResult> results = {
        { "/v/物流.md", "物流查询", "客户催快递", { "物流", "快递" }, "先查单号\n再回复", 3.5 },
        { "/v/退款.md", "退款流程", "", {}, "七天无理由", 1.0 },
    };
    // Once there are candidates the flag makes no difference: both values must give the same text,
    // without the preamble about searching a local folder.
    for (bool kb_enabled : { false, true }) {
        SCOPED_TRACE(kb_enabled);
        // Empty fields keep their labels, tags are joined by a space, and the second line of a
        // summary is not indented.
        EXPECT_EQ(build_reply_prompt(CHAT, 20, kb_enabled, results),
            "以下是从知识库中预检索到的候选文档（按相关度排序），请从中选择 3~5 "
            "个你认为最相关的文件精读后再生成回复。如果这些文档都不相关，可以不参考。\n"
            "\n"
            "【候选文档】\n"
            "1. 物流查询\n"
            "   场景：客户催快递\n"
            "   标签：物流 快递\n"
            "   摘要：先查单号\n"
            "再回复\n"
            "2. 退款流程\n"
            "   场景：\n"
            "   标签：\n"
            "   摘要：七天无理由\n"
            "\n" + REPLY_BODY);
    }
}

TEST(ReplyPrompt, LimitsTheTranscriptAndKeepsItsLineWhenEmpty)
{
    // An empty transcript still takes up its line: the break after the heading, then the two that
    // follow the transcript, make three in a row.
    const std::string prompt = build_reply_prompt({ msg(" ") });
    EXPECT_TRUE(prompt.ends_with("表示你自己发的消息）：\n\n\n请输出回复：")) << prompt;
    // The limit counts messages, not lines, so the last message keeps both of its lines.
    EXPECT_TRUE(
        build_reply_prompt(CHAT, 1).ends_with("）：\n张三: 快递三天了还没到\n订单号 8812\n\n请输出回复："));
}

// The refine prompt is split in two because the transcript block, when there is one, goes between
// the parts.
const std::string REFINE_HEAD
    = "你是 IM 聊天回复助手。下面有一段「当前草稿回复」和一条「修改要求」，请按修改要求改写这段草稿。\n"
      "\n"
      "要求：\n"
      "1. 只输出改写后的回复正文，不要标题、解释、Markdown 或代码块。\n"
      "2. 保持原意，并与聊天上下文一致。\n"
      "3. 严格按「修改要求」调整语气 / 长度 / 措辞。\n"
      "\n";

const std::string REFINE_TAIL = "当前草稿回复：\n"
                                "您好，已为您查询。\n第二行\n"
                                "\n"
                                "修改要求：更简短\n"
                                "\n"
                                "请输出改写后的回复：";

TEST(RefinePrompt, CarriesTheTranscriptOnlyWhenThereIsOne)
{
    const std::string draft = "您好，已为您查询。\n第二行";
    // Unlike the reply prompt, this one drops the heading along with the transcript when every
    // message is blank.
    EXPECT_EQ(build_refine_prompt({ msg(" "), msg("") }, draft, "更简短"), REFINE_HEAD + REFINE_TAIL);
    EXPECT_EQ(build_refine_prompt(CHAT, draft, "更简短"),
        REFINE_HEAD + "最近聊天记录（格式：发送者 [时间]: 内容；发送者=我 表示你自己发的消息）：\n"
            + CHAT_TRANSCRIPT + "\n\n" + REFINE_TAIL);
}

const std::string EXTRACTION_HEAD
    = "你是知识库整理助手。请根据下面的聊天记录和候选回复，提炼出结构化的知识库条目。\n"
      "\n"
      "严格只输出一个 JSON 对象，不输出任何其他文字，格式：\n"
      "{\"title\": \"简短标题（10字以内）\", \"scenario\": \"适用场景描述（20字以内）\", \"tags\": "
      "[\"标签1\", "
      "\"标签2\"]}\n"
      "\n"
      "聊天记录：\n";

TEST(ExtractionPrompt, HoldsTheTranscriptAndTheReplyAsPassed)
{
    // The reply is not trimmed: its leading space stays, and its own line break adds to the two
    // that follow, hence three in a row.
    EXPECT_EQ(build_extraction_prompt(CHAT, " 已为您加急\n"),
        EXTRACTION_HEAD + CHAT_TRANSCRIPT + "\n\n候选回复：\n 已为您加急\n\n\n输出 JSON：");
    EXPECT_EQ(build_extraction_prompt({}, "好的"), EXTRACTION_HEAD + "\n\n候选回复：\n好的\n\n输出 JSON：");
}

}  // namespace
}  // namespace quillet::ai
