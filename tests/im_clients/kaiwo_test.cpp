// The 凯沃 adapter on the simulated desktop: text, multi-block and picture sends with the events
// in order and the message read back, the errors, and reading from its deep tree.
#include <gtest/gtest.h>

#include "accessibility/ax_helpers.h"
#include "chat_message_print.h"
#include "client_scenes.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "send_fixtures.h"

namespace quillet::im {
namespace {

using platform::SceneBuilder;
using Kinds = std::vector<std::string>;

const Kinds TEXT_SEND = with_text_paste({ "activate", "focus" });
const Kinds PICTURE_SEND = with_picture_paste({ "activate", "focus" });
const std::vector<ChatMessage> CHAT_READ = {
    { "你好", "10:30", "测试员" },
    { "我想退货，订单号 A123", "10:31", "测试员(Test User)" },
    { "好的，请稍等", "10:32", "客服小王" },
};

// 凯沃 with a chat; its first message, 你好, has a sender's shape and is read as the message it is.
SceneBuilder kaiwo_scene()
{
    // The own message is given no sender and is read back under self_name. The value of now,
    // 10:46, is the time a message sent during a test will show.
    SceneBuilder scene;
    add_kaiwo(scene.virtual_time())
        .message("测试员(Test User)", "10:31", "我想退货，订单号 A123")
        .message(std::nullopt, "10:32", "好的，请稍等", true)
        .set("@/chat/self_name", "客服小王")
        .set("@/chat/now", "10:46");
    return scene;
}

TEST(KaiwoSend, TextBlocksGoOutAsOneMessageAndReadBack)
{
    const struct {
        const char* name;
        BlockList blocks;
        std::string sent;
        std::string read;
    } cases[] = {
        { "one text", { make_text_block("您好，已为您登记") }, "您好，已为您登记", "您好，已为您登记" },
        { "two blocks", { make_text_block("已收到您的订单"), make_text_block("马上处理。") },
            "已收到您的订单\n马上处理。", "已收到您的订单\n马上处理。" },
        { "joined untrimmed, then trimmed",
            { make_text_block("  第一行："), make_text_block(""), make_text_block("第二行。\n") },
            "第一行：\n\n第二行。", "第一行：\n第二行。" },
        { "other block types left out",
            { make_text_block("订单号 A123"), Json { { "type", "file" }, { "path", "/tmp/a.pdf" } } },
            "订单号 A123", "订单号 A123" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = install_with_clipboard(kaiwo_scene());
        ChatProgramAdapter kaiwo { served_profile(KAIWO_ID) };
        ASSERT_TRUE(kaiwo.send_blocks(c.blocks));

        const auto journal = desktop->journal();
        ASSERT_EQ(journal_kinds(journal), TEXT_SEND);
        EXPECT_EQ(journal[0].detail["app"], "凯沃");
        EXPECT_EQ(journal[1].detail["by"], "accessibility");
        expect_text_paste(journal, 2, c.sent, "凯沃");
        EXPECT_EQ(desktop->input_value(KAIWO_PID), "输入消息，按 Enter 发送");

        const std::vector<ChatMessage> read = kaiwo.read_chat_messages();
        ASSERT_EQ(read.size(), CHAT_READ.size() + 1);
        EXPECT_EQ(read.back(), (ChatMessage { c.read, "10:46", "客服小王" }));
    }
}

TEST(KaiwoSend, PictureComposesAllBlocksIntoOneMessage)
{
    const PrivateTemp temp;
    const auto desktop = install_with_clipboard(kaiwo_scene());
    ChatProgramAdapter kaiwo { served_profile(KAIWO_ID) };

    const BlockList blocks = { make_text_block("请查收订单截图"),
        make_image_block(write_own_file(temp, "photo.png", photo_png(1000, 500))) };
    ASSERT_TRUE(kaiwo.send_blocks(blocks));

    const auto journal = desktop->journal();
    ASSERT_EQ(journal_kinds(journal), PICTURE_SEND);
    EXPECT_EQ(journal[3].detail["type"], "public.png");
    const Json picture = journal[10].detail["picture"];
    EXPECT_EQ(picture, journal[7].detail["picture"]);
    EXPECT_EQ(picture["width"], 900);
    // Text line and gap above the 844 × 422 photo, inside the margins.
    EXPECT_GT(picture["height"].get<int>(), 28 + 18 + 422 + 28);
    EXPECT_EQ(ax::get_clipboard_text(), PREVIOUS_CLIPBOARD);  // the agent's clipboard comes back
    EXPECT_TRUE(leftovers(temp).empty());

    const auto chat = desktop->chat_messages(KAIWO_PID);
    ASSERT_FALSE(chat.empty());
    EXPECT_TRUE(chat.back().picture);
    EXPECT_TRUE(chat.back().own);
    // A picture shows no static text, so the reader sees only its header.
    EXPECT_EQ(kaiwo.read_chat_messages(), CHAT_READ);
}

TEST(KaiwoRead, ReadsTheOpenChat)
{
    const struct {
        const char* name;
        SceneBuilder scene;
        std::vector<ChatMessage> expected;
    } cases[] = {
        { "chat with sidebar and tabs", kaiwo_scene(), CHAT_READ },
        { "windows listed only in front", kaiwo_scene().set("@/ax_windows_need_front", true), CHAT_READ },
        { "no chat selected", add_kaiwo_without_chat(SceneBuilder().virtual_time()), {} },
        { "no accessibility", kaiwo_scene().permissions(false, true), {} },
        { "not running", SceneBuilder().virtual_time(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.scene.install();
        ChatProgramAdapter kaiwo { served_profile(KAIWO_ID) };
        EXPECT_EQ(kaiwo.read_chat_messages(), c.expected);
    }
}

TEST(KaiwoRead, ActivatesTheClient)
{
    SceneBuilder scene = kaiwo_scene();
    scene.app("访达", "com.apple.finder", 380).window(210, "下载", { 60, 420, 640, 380 }).frontmost("访达");
    const auto desktop = scene.install();
    ChatProgramAdapter kaiwo { served_profile(KAIWO_ID) };
    EXPECT_EQ(kaiwo.read_chat_messages(), CHAT_READ);
    EXPECT_EQ(desktop->frontmost_pid(), KAIWO_PID);
}

TEST(KaiwoRead, CollectsStaticTextsAtTheMessageDepthOutsideLists)
{
    const auto at_depth = [](int depth, const Json& leaf) { return SceneBuilder::nest(depth - 1, leaf); };
    const Json text_at_22 = SceneBuilder::valued("AXStaticText", "请问几点发货？");
    Json broken = SceneBuilder::valued("AXStaticText", "读不出的字。");
    broken["broken"] = true;
    const Json tree = SceneBuilder::node("AXWindow",
        { at_depth(22, SceneBuilder::valued("AXStaticText", "10:30")),
            at_depth(22, SceneBuilder::valued("AXStaticText", "测试员")),
            at_depth(21, SceneBuilder::valued("AXStaticText", "二十一层的字。")),
            at_depth(23, SceneBuilder::valued("AXStaticText", "二十三层的字。")),
            at_depth(
                21, SceneBuilder::node("AXList", { SceneBuilder::valued("AXStaticText", "列表里的字。") })),
            at_depth(22, SceneBuilder::valued("AXTextArea", "输入框里的字。")), at_depth(22, broken),
            at_depth(22, SceneBuilder::valued("AXStaticText", "")), at_depth(22, text_at_22) });
    SceneBuilder scene;
    scene.virtual_time()
        .app("凯沃", "cn.wovin.pc", KAIWO_PID)
        .client("kaiwo")
        .window(9101, "凯沃", { 0, 0, 900, 600 })
        .window_tree(tree);
    scene.install();
    ChatProgramAdapter kaiwo { served_profile(KAIWO_ID) };
    EXPECT_EQ(
        kaiwo.read_chat_messages(), (std::vector<ChatMessage> { { "请问几点发货？", "10:30", "测试员" } }));
}

TEST(KaiwoRead, LongChatGivesTheLastMessages)
{
    SceneBuilder scene;
    add_kaiwo(scene.virtual_time());
    constexpr int COUNT = 10000;
    for (int i = 0; i < COUNT; ++i)
        scene.message("测试员", "10:" + std::to_string(10 + i % 50), "第 " + std::to_string(i) + " 条消息");
    scene.install();
    ChatProgramAdapter kaiwo { served_profile(KAIWO_ID) };
    for (int limit : { 20, 1 }) {
        SCOPED_TRACE(limit);
        const std::vector<ChatMessage> read = kaiwo.read_chat_messages(limit);
        ASSERT_EQ(read.size(), static_cast<std::size_t>(limit));
        EXPECT_EQ(read.front().content, "第 " + std::to_string(COUNT - limit) + " 条消息");
        EXPECT_EQ(read.back(), (ChatMessage { "第 9999 条消息", "10:59", "测试员" }));
    }
}

}  // namespace
}  // namespace quillet::im
