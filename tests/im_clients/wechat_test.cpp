// The WeChat adapter on the simulated desktop: the click into the input area, text, multi-block
// and picture sends with the events in order and the message read back, and the errors.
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

// The focus event sits between the two mouse events because the press moves the focus before the
// button is released. These four come first, so the paste events start at index 4.
const Kinds TEXT_SEND = with_text_paste({ "activate", "mouse", "focus", "mouse" });
const Kinds PICTURE_SEND = with_picture_paste({ "activate", "mouse", "focus", "mouse" });
// What the chat holds before a send; tests append the sent message to it or expect it unchanged.
const std::vector<ChatMessage> CHAT_READ = { { "你好", "下午 3:05", "对方" } };

// WeChat with a chat with 李四, and a small picture viewer window listed first.
SceneBuilder wechat_scene()
{
    // There are two decoys: a window of another application, and a second WeChat window that is
    // 320 wide and so below the reader's minimum of 400. The click and the read must both go to
    // the 900 × 700 window.
    SceneBuilder scene;
    scene.virtual_time().app("预览", "com.apple.Preview", 390).window(3901, "图片", { 300, 300, 300, 300 });
    add_wechat(scene).window(3002, "图片", { 150, 100, 320, 240 });
    return scene;
}

// The event detail is compared as a whole object, so an additional or missing key fails as well as
// a wrong position.
Json click_at(const char* type, double x, double y)
{
    return { { "type", type }, { "x", x }, { "y", y } };
}

TEST(WechatSend, TextBlocksGoOutAsOneMessageAndReadBack)
{
    const struct {
        const char* name;
        BlockList blocks;
        std::string sent;
        std::string read;
    } cases[] = {
        { "one text", { make_text_block("您好，已为您登记") }, "您好，已为您登记", "您好，已为您登记" },
        { "two blocks", { make_text_block("收到"), make_text_block("马上处理") }, "收到\n马上处理",
            "收到\n马上处理" },
        { "joined untrimmed, then trimmed", { make_text_block("\n好的 "), make_text_block("明天发货\u3000") },
            "好的 \n明天发货", "好的\n明天发货" },
        { "other block types left out",
            { Json { { "type", "file" }, { "path", "/tmp/a.pdf" } }, make_text_block("订单号 A123") },
            "订单号 A123", "订单号 A123" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = install_with_clipboard(wechat_scene());
        ChatProgramAdapter wechat { served_profile(WECHAT_ID) };
        ASSERT_TRUE(wechat.send_blocks(c.blocks));

        const auto journal = desktop->journal();
        ASSERT_EQ(journal_kinds(journal), TEXT_SEND);
        EXPECT_EQ(journal[0].detail["app"], "微信");
        // Centred, 50 points above the bottom of the largest window, 900 × 700 at (100, 50).
        EXPECT_EQ(journal[1].detail, click_at("left_down", 550, 700));
        EXPECT_EQ(journal[2].detail["by"], "click");
        EXPECT_EQ(journal[3].detail, click_at("left_up", 550, 700));
        expect_text_paste(journal, 4, c.sent, "WeChat");

        std::vector<ChatMessage> expected = CHAT_READ;
        expected.push_back({ c.read, "下午 3:10", "我" });
        EXPECT_EQ(wechat.read_chat_messages(), expected);
    }
}

TEST(WechatSend, PictureComposesAllBlocksIntoOneMessage)
{
    const PrivateTemp temp;
    const auto desktop = install_with_clipboard(wechat_scene());

    ChatProgramAdapter wechat { served_profile(WECHAT_ID) };
    const BlockList blocks = { make_image_block(write_own_file(temp, "photo.png", photo_png(400, 300))) };
    ASSERT_TRUE(wechat.send_blocks(blocks));

    const auto journal = desktop->journal();
    ASSERT_EQ(journal_kinds(journal), PICTURE_SEND);
    EXPECT_EQ(journal[5].detail["type"], "public.png");
    const Json picture = journal[12].detail["picture"];
    EXPECT_EQ(picture, journal[9].detail["picture"]);
    // A 400 × 300 photo alone: centred on a 900 wide canvas with 28-point margins.
    EXPECT_EQ(picture["width"], 900);
    EXPECT_EQ(picture["height"], 356);
    EXPECT_EQ(ax::get_clipboard_text(), PREVIOUS_CLIPBOARD);
    EXPECT_TRUE(leftovers(temp).empty());

    const auto chat = desktop->chat_messages(WECHAT_PID);
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_TRUE(chat.back().picture);
    // A picture bubble holds no text to recognise.
    EXPECT_EQ(wechat.read_chat_messages(), CHAT_READ);
}

TEST(WechatSend, RunsUnderItsEnglishName)
{
    SceneBuilder scene;
    scene.virtual_time()
        .app("WeChat", "com.tencent.xinWeChat", WECHAT_PID)
        .client("wechat")
        .window(3001, "WeChat", { 100, 50, 900, 700 });
    const auto desktop = scene.chat("李四").install();
    ChatProgramAdapter wechat { served_profile(WECHAT_ID) };
    EXPECT_TRUE(wechat.is_running());
    ASSERT_TRUE(wechat.send_text("在的"));
    EXPECT_EQ(wechat.read_chat_messages(), (std::vector<ChatMessage> { { "在的", std::nullopt, "我" } }));
}

TEST(WechatRead, ReadsWithoutActivating)
{
    const auto desktop = wechat_scene().frontmost("预览").install();
    ChatProgramAdapter wechat { served_profile(WECHAT_ID) };
    EXPECT_EQ(wechat.read_chat_messages(), CHAT_READ);
    EXPECT_TRUE(desktop->journal().empty());
    EXPECT_EQ(desktop->frontmost_pid(), 390);
}

}  // namespace
}  // namespace quillet::im
