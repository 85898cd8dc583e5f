// The WeChat reader over the simulated desktop: finding the main window, the recognition request,
// and whole reads of chats the simulator lays out, captures and recognises.
#include <gtest/gtest.h>

#include "chat_message_print.h"
#include "client_scenes.h"
#include "im_clients/read/wechat_ocr.h"

namespace quillet::im::wechat_ocr {
namespace {

using platform::SceneBuilder;
using Messages = std::vector<ChatMessage>;

// Two things here must stay out of the result: the picture window, listed first but just 300 wide,
// and the draft in the input area. The own message has two lines, so the reader has to join them
// again from separate recognised lines.
SceneBuilder group_chat()
{
    SceneBuilder scene;
    scene.virtual_time()
        .screen(1440, 900, 2)
        .app("微信", "com.tencent.xinWeChat", WECHAT_PID)
        .process_name("WeChat")
        .client("wechat")
        .window(3002, "图片", { 300, 300, 300, 300 })
        .window(3001, "微信", { 500, 200, 900, 700 })
        .chat("产品交流群")
        .message("测试员", "下午 3:05", "请问这个型号还有货吗")
        .message(std::nullopt, "下午 3:06", "有的\n今天下单明天发货", true)
        .input("草稿")
        .set("@/chat/group", true)
        .set("@/chat/self_name", "客服小王")
        .set("@/chat/conversations", { "产品交流群", "李四" });
    return scene;
}

// The shared WeChat scene unchanged, on the virtual clock. Tests append messages to it or override
// settings before installing it.
SceneBuilder one_to_one()
{
    SceneBuilder scene;
    add_wechat(scene.virtual_time());
    return scene;
}

// Fields are content, time, sender. The own message reads as 我, not as the configured self name,
// because the reader tells own bubbles by their side; the other sender's name comes from the
// nickname line above the bubble.
const Messages GROUP_READ = {
    { "请问这个型号还有货吗", "下午 3:05", "测试员" },
    { "有的\n今天下单明天发货", "下午 3:06", "我" },
};
// The sender is the general 对方 here, since no nickname line is read above the bubble.
const Messages ONE_TO_ONE_READ = { { "你好", "下午 3:05", "对方" } };

TEST(WechatOcrRead, ReadsTheChatOnScreen)
{
    const struct {
        const char* name;
        // A scene is just a description until it is installed, so the table can hold them side by
        // side. Message and window indices in the paths count from 0: messages/1 is the line added
        // after the existing one, and windows/1 is the main window. Its confidence of 0.2 lies
        // under the limit of 0.3, so that line is dropped.
        SceneBuilder scene;
        int max_messages;
        Messages expected;
    } cases[] = {
        { "group chat", group_chat(), 20, GROUP_READ },
        { "one-to-one chat", one_to_one(), 20, ONE_TO_ONE_READ },
        { "the last message only", group_chat(), 1, { GROUP_READ.back() } },
        { "unsure lines dropped",
            one_to_one().message("李四", std::nullopt, "看不清的字").set("@/chat/messages/1/confidence", 0.2),
            20, ONE_TO_ONE_READ },
        { "recogniser offers revision 1 only",
            group_chat().set("/text_recognition/revisions", Json::array({ 1 })), 20, GROUP_READ },
        { "revisions cannot be queried", group_chat().set("/text_recognition/revisions", Json::array()), 20,
            GROUP_READ },
        { "no chat selected", add_wechat_without_chat(SceneBuilder().virtual_time()), 20, {} },
        { "no screen recording", group_chat().permissions(true, false), 20, {} },
        { "window minimised", group_chat().set("@/windows/1/on_screen", false), 20, {} },
        { "not running", SceneBuilder().virtual_time(), 20, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.scene.install();
        // A missing window, permission or chat gives an empty list instead of an exception. In the
        // minimised case the picture window is still listed, but it is too narrow to be taken in
        // its place.
        EXPECT_EQ(read_chat_messages(c.max_messages), c.expected);
    }
}

TEST(WechatOcrRead, RecognitionErrorWarnsOnceAndKeepsTheResults)
{
    // The simulator reports the error and still delivers its recognised lines, so this checks that
    // the reader does not discard them.
    group_chat().set("/text_recognition/error", "Error Domain=VNErrorDomain Code=9").install();
    ::testing::internal::CaptureStderr();
    const Messages read = read_chat_messages();
    // The whole captured text is compared, so a second warning or other output on stderr fails the
    // test too.
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(), "Vision OCR error: Error Domain=VNErrorDomain Code=9\n");
    EXPECT_EQ(read, GROUP_READ);
}

TEST(WechatOcrRead, LongChatGivesTheLastMessagesOnScreen)
{
    SceneBuilder scene = one_to_one();
    constexpr int COUNT = 10000;
    for (int i = 1; i <= COUNT; ++i) {
        // Even numbers are own messages, so neighbouring bubbles lie on opposite sides and cannot
        // be merged into one.
        const bool own = i % 2 == 0;
        scene.message(std::nullopt, std::nullopt, (own ? "收到第 " : "第 ") + std::to_string(i) + " 条", own);
    }
    scene.install();
    const Messages five = read_chat_messages(5);
    // Stops the test if the read came back short; back() and front() on an empty vector would be
    // undefined.
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five.back(), (ChatMessage { "收到第 10000 条", std::nullopt, "我" }));
    // Five messages ending with 10000 begin with 9996, which is even and therefore own. No time is
    // expected, as these messages were added without one.
    EXPECT_EQ(five.front(), (ChatMessage { "收到第 9996 条", std::nullopt, "我" }));
    // Only what the window shows can be read: fewer than the limit, the newest last.
    const Messages all = read_chat_messages(20);
    // How many bubbles fit depends on the simulated layout, so the count is given as a range. More
    // than five shows that the earlier read was cut by its limit and not by the window height.
    EXPECT_GT(all.size(), 5u);
    EXPECT_LE(all.size(), 20u);
    EXPECT_EQ(all.back(), five.back());
}

TEST(WechatOcrWindows, MainWindowIsTheLargestWideOneOnLayerZero)
{
    struct Window {
        std::int64_t number;
        platform::RectF bounds;
        // An empty value stands for a window list entry without a layer, which is different from
        // an explicit 0 but has to be treated alike.
        std::optional<std::int64_t> layer = 0;
    };
    // Width and layer are checked before area is compared. 300 × 2000 is 600000, more than 500 ×
    // 400, yet it loses for being under 400 wide. Among the rest 800 × 600 = 480000 beats 1000 ×
    // 400 = 400000, and a tie keeps the window listed first.
    const struct {
        const char* name;
        // Compared as a whole name: 企业微信 contains 微信, and a substring match would pick up the
        // windows of the other client.
        std::string owner;
        std::vector<Window> windows;
        std::optional<std::int64_t> expected;
    } cases[] = {
        { "larger area wins", "微信", { { 1, { 0, 0, 800, 600 } }, { 2, { 0, 0, 1000, 400 } } }, 1 },
        { "equal areas: the first", "微信", { { 1, { 0, 0, 800, 600 } }, { 2, { 10, 10, 600, 800 } } }, 1 },
        { "narrow windows never", "微信", { { 1, { 0, 0, 300, 2000 } } }, std::nullopt },
        { "narrow tall one passed over", "微信", { { 1, { 0, 0, 300, 2000 } }, { 2, { 0, 0, 500, 400 } } },
            2 },
        { "width exactly 400", "微信", { { 1, { 0, 0, 400, 300 } } }, 1 },
        { "other layers never", "微信", { { 1, { 0, 0, 1200, 800 }, 3 }, { 2, { 0, 0, 800, 600 } } }, 2 },
        { "missing layer counts as 0", "微信", { { 1, { 0, 0, 800, 600 }, std::nullopt } }, 1 },
        { "English owner name", "WeChat", { { 1, { 0, 0, 800, 600 } } }, 1 },
        { "other owners never", "企业微信", { { 1, { 0, 0, 800, 600 } } }, std::nullopt },
        { "no windows", "微信", {}, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneBuilder scene;
        scene.app(c.owner, std::nullopt, 77);
        for (const Window& window : c.windows)
            scene.window(window.number, std::nullopt, window.bounds, window.layer);
        scene.install();
        const auto found = find_main_window();
        // Both sides must agree on whether there is a window; the number is compared just when one
        // was found.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->number, c.expected);
        }
    }
}

// A negative left edge is normal for a window on a display to the left of the main one. Rounding
// or clamping would shift positions derived from these bounds.
TEST(WechatOcrWindows, BoundsAreReturnedAsListed)
{
    SceneBuilder()
        .app("微信", std::nullopt, 77)
        .window(3001, "微信", { -1200.7, 50.5, 900.25, 700 })
        .install();
    const auto found = find_main_window();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->bounds, (platform::WindowRect { -1200.7, 50.5, 900.25, 700 }));
    // The listed number is what capturing needs. A number that no window has gives a null image,
    // which callers can test for.
    EXPECT_FALSE(capture_window(*found->number).isNull());
    EXPECT_TRUE(capture_window(9999).isNull());
}

// The highest offered revision wins whatever its place in the list: 2, 5, 4 gives 5. The result
// does not go below 2, even if the list is empty or offers 1 alone.
TEST(WechatOcrRecognition, BestRevision)
{
    const struct {
        Json offered;
        int expected;
    } cases[] = { { { 1, 2, 3 }, 3 }, { { 2, 5, 4 }, 5 }, { Json::array({ 1 }), 2 }, { Json::array(), 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered.dump());
        SceneBuilder().set("/text_recognition/revisions", c.offered).install();
        EXPECT_EQ(best_revision(), c.expected);
    }
}

}  // namespace
}  // namespace quillet::im::wechat_ocr
