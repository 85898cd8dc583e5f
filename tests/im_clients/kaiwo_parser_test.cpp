// The 凯沃 parser over texts as its tree shows them: the leading tabs and icons, the three kinds
// of line, headers without content, and the limit.
#include <gtest/gtest.h>

#include "chat_message_print.h"
#include "im_clients/read/kaiwo_parser.h"

namespace quillet::im {
namespace {

using Texts = std::vector<std::string>;
using Messages = std::vector<ChatMessage>;

const std::string ICON = "\xEE\x80\x81";  // U+E001

// Takes the sender first, while ChatMessage begins with its content. Without a time the message
// has nullopt, as when no time line stood above it.
ChatMessage msg(const std::string& sender, const std::string& content, std::optional<std::string> time = {})
{
    return { content, std::move(time), sender };
}

struct ParseCase {
    const char* name;
    Texts texts;
    Messages expected;
};

TEST(KaiwoParser, Cases)
{
    const ParseCase cases[] = {
        { "tabs and icon skipped, two messages",
            { "未读", "稍后", "@我", "单聊", "群聊", ICON, "10:30", "测试员", "你好！", "在吗？", "10:31",
                "测试员(Test User)", "好的。" },
            { msg("测试员", "你好！\n在吗？", "10:30"), msg("测试员(Test User)", "好的。", "10:31") } },
        // Replies of two to four ideographs have a sender's shape, yet a name stands only where a
        // header's does: they are the messages they look like.
        { "two-ideograph replies are content",
            { "未读", "10:30", "测试员", "你好", "在吗", "10:31", "测试员(Test User)", "好的" },
            { msg("测试员", "你好\n在吗", "10:30"), msg("测试员(Test User)", "好的", "10:31") } },
        { "a name seen before starts a header after content",
            { "10:30", "张三", "在吗？", "张三", "还在吗？" },
            { msg("张三", "在吗？", "10:30"), msg("张三", "还在吗？") } },
        { "month-day time is a time line", { "12-31 9:05", "你好！" },
            { msg("对方", "你好！", "12-31 9:05") } },
        { "short time is a time line", { "9:05", "你好！" }, { msg("对方", "你好！", "9:05") } },
        { "full-width digits are digits", { "１０:３０", "你好！" }, { msg("对方", "你好！", "１０:３０") } },
        { "a later time in the header wins", { "10:30", "10:31", "测试员", "好！" },
            { msg("测试员", "好！", "10:31") } },
        { "year and date is content", { "2024-12-31 09:05" }, { msg("对方", "2024-12-31 09:05") } },
        { "昨天 with a time is content", { "昨天 10:30" }, { msg("对方", "昨天 10:30") } },
        { "two ideographs are a sender", { "测试", "你好！" }, { msg("测试", "你好！") } },
        { "four ideographs are a sender", { "客服小王", "你好！" }, { msg("客服小王", "你好！") } },
        { "one ideograph is content", { "测" }, { msg("对方", "测") } },
        { "six ideographs are content", { "欢迎光临本店" }, { msg("对方", "欢迎光临本店") } },
        { "full-width parentheses are content", { "测试员（Test）" }, { msg("对方", "测试员（Test）") } },
        { "dotted Latin name is a sender", { "李四(J. Doe)", "在的！" }, { msg("李四(J. Doe)", "在的！") } },
        { "a short reply after content is content", { "测试员", "请问发货了吗？", "好的呀", "谢谢！" },
            { msg("测试员", "请问发货了吗？\n好的呀\n谢谢！") } },
        { "a short reply after the header's name is the message", { "10:30", "测试员", "好的呀", "谢谢！" },
            { msg("测试员", "好的呀\n谢谢！", "10:30") } },
        { "consecutive content lines are one message", { "一", "二", "三" }, { msg("对方", "一\n二\n三") } },
        { "header without content at the end gives nothing", { "测试员", "你好！", "10:40", "测试员" },
            { msg("测试员", "你好！") } },
        { "texts before any header are from 对方", { "请问在吗？", "10:30", "测试员", "在的。" },
            { msg("对方", "请问在吗？"), msg("测试员", "在的。", "10:30") } },
        { "a tab after the leading run is content", { "你好！", "单聊", "在吗？" },
            { msg("对方", "你好！\n单聊\n在吗？") } },
        { "the leading run takes tabs only as written", { " 未读", "你好！" }, { msg("未读", "你好！") } },
        { "junk between lines is dropped", { "你好！", ICON + ICON, "  ", "\u3000", "在吗？" },
            { msg("对方", "你好！\n在吗？") } },
        { "lines are trimmed", { "\u3000你好！ \u00A0" }, { msg("对方", "你好！") } },
        { "icon with text is content", { ICON + "文件" }, { msg("对方", ICON + "文件") } },
        { "only tabs and junk", { "未读", "群聊", ICON, " " }, {} },
        { "nothing", {}, {} },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_kaiwo_messages(c.texts), c.expected);
    }
}

TEST(KaiwoParser, KeepsTheLastMessagesOldestFirst)
{
    Texts texts;
    // Each round gives a time line and a content line; the space and digits keep "消息 0" from
    // having a sender's shape. The result is 30 messages, from 消息 0 at 10:10 to 消息 29 at 10:39.
    for (int i = 0; i < 30; ++i) {
        texts.push_back("10:" + std::to_string(10 + i));
        texts.push_back("消息 " + std::to_string(i));
    }
    // A limit above the 30 available gives them all, and 0 gives none rather than meaning no
    // limit.
    const struct {
        int max_messages;
        std::size_t count;
    } limits[] = { { 20, 20 }, { 3, 3 }, { 100, 30 }, { 0, 0 } };
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.max_messages);
        const Messages messages = parse_kaiwo_messages(texts, limit.max_messages);
        // Fatal, because the lines below rely on the size.
        ASSERT_EQ(messages.size(), limit.count);
        // With a limit of 0 there is no front or back to read.
        if (!messages.empty()) {
            EXPECT_EQ(messages.back(), msg("对方", "消息 29", "10:39"));
            // The oldest are dropped: a limit of 3 leaves 27, 28 and 29, so the front is 30 - 3 =
            // 27, while a limit of 100 starts at 0.
            EXPECT_EQ(messages.front().content, "消息 " + std::to_string(30 - limit.count));
        }
    }
}

// Text is junk when it is empty or holds nothing but white space and private-use characters, in
// any mix. A single other character, such as the a after an icon, makes it content.
TEST(KaiwoParser, Junk)
{
    const struct {
        std::string text;
        bool junk;
    } cases[] = { { "", true }, { " \t\n", true }, { "\u3000\u00A0", true }, { ICON, true },
        { " " + ICON + "\xEF\xA3\xBF ", true },  // U+F8FF closes the range
        { "\xEF\xA4\x80", false },  // U+F900 is past it
        { ICON + "a", false }, { "你好", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_junk(c.text), c.junk);
    }
}

}  // namespace
}  // namespace quillet::im
