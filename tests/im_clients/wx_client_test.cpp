// Reaching WeChat Work: the message table read back (doubled values, long chats, no chat), the
// chat input found whatever it holds, and the one application element shared by all threads.
#include "im_clients/send/wx_client.h"

#include <thread>

#include <gtest/gtest.h>

#include "../im_clients/client_scenes.h"
#include "../im_clients/wx_support.h"
#include "platform/platform.h"

namespace quillet::im {
namespace {

using im::WEWORK_PID;
using platform::SceneBuilder;

// The sender given to the last message is dropped on reading, and a message without a time keeps
// an empty one instead of borrowing its neighbour's.
TEST(WxClient, TheChatReadsBackOldestFirstWithTimeAndNoSender)
{
    SceneBuilder scene;
    im::add_wechat_work(scene.virtual_time())
        .message(std::nullopt, std::nullopt, "没有时间的消息")
        .message("客服小王", "10:40", "第一行\n第二行", true)
        .set("@/doubled_values", true);
    scene.install();
    const std::vector<ChatMessage> expected = {
        { "你好", "10:30", std::nullopt },
        { "没有时间的消息", std::nullopt, std::nullopt },
        { "第一行\n第二行", "10:40", std::nullopt },
    };
    EXPECT_EQ(read_chat_messages(), expected);
    // Two of three messages means the last two, still oldest first, hence the range from begin() +
    // 1. Zero gives none, not all.
    EXPECT_EQ(read_chat_messages(2), std::vector<ChatMessage>(expected.begin() + 1, expected.end()));
    EXPECT_TRUE(read_chat_messages(0).empty());
}

TEST(WxClient, AValueReadTwiceInARowIsRepaired)
{
    SceneBuilder scene;
    im::add_wechat_work(scene.virtual_time()).message("张三", "10:31", "收到").set("@/doubled_values", true);
    scene.install();
    // With doubling switched on, an unrepaired read would give 收到收到.
    EXPECT_EQ(read_chat_messages().back().content, "收到");
}

TEST(WxClient, ALongChatGivesItsLastMessages)
{
    SceneBuilder scene;
    im::add_wechat_work(scene.virtual_time());
    for (int i = 1; i <= 10000; ++i)
        scene.message("张三", "10:31", "第 " + std::to_string(i) + " 条");
    scene.install();
    // The last 20 of 10000 start at 10000 - 20 + 1 = 9981.
    const std::vector<ChatMessage> messages = read_chat_messages(20);
    ASSERT_EQ(messages.size(), 20u);
    EXPECT_EQ(messages.front().content, "第 9981 条");
    EXPECT_EQ(messages.back().content, "第 10000 条");
}

TEST(WxClient, WithoutAChatOrATableAtDepthSixNothingIsRead)
{
    using B = SceneBuilder;
    const Json cell = B::node("AXCell", { B::valued("AXTextArea", "看不到我") });
    // nest(4) under the window puts the table at depth 5, one level above where the reader looks,
    // so the text in its cell must not turn up.
    const Json table_at_depth_5
        = B::node("AXWindow", { B::nest(4, B::node("AXTable", { B::node("AXRow", { cell }) })) });
    SceneBuilder no_chat;
    SceneBuilder moved_table;
    im::add_wechat_work_without_chat(no_chat);
    im::add_wechat_work_without_chat(moved_table).window_tree(table_at_depth_5).chat("张三");
    // Both names deduce to const char*, which gives the list a single element type; it holds
    // copies of the scenes.
    for (const auto& [name, scene] :
        { std::pair { "no chat", no_chat }, std::pair { "table at depth 5", moved_table } }) {
        SCOPED_TRACE(name);
        scene.install();
        EXPECT_TRUE(read_chat_messages().empty());
    }
}

// A draft in the input must not keep it from being found. One focus event is the whole journal:
// focusing alone neither activates the client nor touches the clipboard.
TEST(WxClient, TheInputIsTheShallowestTextAreaWhateverItHolds)
{
    SceneBuilder scene;
    im::add_wechat_work(scene.virtual_time()).input("草稿");
    const auto desktop = scene.install();
    EXPECT_TRUE(focus_chat_input());
    const auto journal = desktop->journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, "focus");
}

TEST(WxClient, ThreadsShareOneApplicationElement)
{
    SceneBuilder scene;
    im::add_wechat_work(scene);
    scene.install();
    // Each thread writes an optional of its own, and both are joined before the values are read,
    // so the test itself needs no lock.
    std::optional<platform::AXElement> first;
    std::optional<platform::AXElement> second;
    std::thread a([&] { first = wx_app_element(); });
    std::thread b([&] { second = wx_app_element(); });
    a.join();
    b.join();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(*first, *wx_app_element());
}

TEST(WxClient, TheElementIsRenewedForANewDesktopAndGoneWithTheClient)
{
    SceneBuilder scene;
    im::add_wechat_work(scene.virtual_time());
    const auto before = scene.install();
    const platform::AXElement old_element = *wx_app_element();

    // The same scene again, with the same process number: an element kept by that number alone
    // would pass as current although it belongs to the desktop before.
    const auto after = scene.install();
    const auto renewed = wx_app_element();
    ASSERT_TRUE(renewed.has_value());
    EXPECT_FALSE(*renewed == old_element);
    EXPECT_EQ(read_chat_messages().size(), 1u);

    // Once the client has ended, the kept element is no longer handed out, and reading gives an
    // empty list instead of failing.
    after->terminate_application(WEWORK_PID);
    EXPECT_FALSE(wx_app_element().has_value());
    EXPECT_TRUE(read_chat_messages().empty());
}

}  // namespace
}  // namespace quillet::im
