// WeChat Work, on its served profile, on the simulated desktop: text-only content as one message per block,
// anything with a picture as one composed picture, reading back, the client under another
// name, and pictures that are missing or cannot be decoded.
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"

#include <fstream>

#include <QDir>
#include <gtest/gtest.h>

#include "client_scenes.h"
#include "im_clients/send/wechat_work_sender.h"
#include "picture/blocks_image.h"
#include "wx_support.h"

namespace quillet::im {
namespace {

using platform::SceneBuilder;

// The adapter is built before a test installs its desktop, so it has to find the client at the
// time of each call. Declared after temp, it is created with the private directory in place and
// destroyed before that directory goes.
class WechatWorkClient : public ::testing::Test {
protected:
    std::string write_file(const std::string& name, const QByteArray& bytes) const
    {
        const std::filesystem::path path = temp.root() / name;
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path.string();
    }

    PrivateTemp temp;
    ChatProgramAdapter adapter { served_profile(WECHAT_WORK_ID) };
};

// Each text block is trimmed and sent by itself, and the blank one leaves neither a message nor a
// console line. One activation serves both messages.
TEST_F(WechatWorkClient, TextBlocksGoOutAsOneMessageEachAndReadBack)
{
    SceneBuilder scene;
    const auto desktop = add_wechat_work(scene.virtual_time()).install();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(adapter.send_blocks(
        { make_text_block("您好"), make_text_block("  "), make_text_block("订单已发出 ") }));
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(), "[成功] 消息已发送: 您好\n[成功] 消息已发送: 订单已发出\n");

    const auto journal = desktop->journal();
    EXPECT_EQ(count_kind(journal, "activate"), 1u);
    EXPECT_EQ(journal.front().kind, "activate");
    EXPECT_EQ(count_kind(journal, "deliver"), 2u);
    const std::vector<ChatMessage> expected = {
        { "你好", "10:30", std::nullopt },
        { "您好", "10:46", std::nullopt },
        { "订单已发出", "10:46", std::nullopt },
    };
    EXPECT_EQ(adapter.read_chat_messages(), expected);
    // The limit counts back from the newest message, so 1 gives the last one and not the scene's
    // first.
    EXPECT_EQ(adapter.read_chat_messages(1), std::vector<ChatMessage> { expected.back() });
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(adapter.send_text("再见"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[成功] 消息已发送: 再见\n");
}

// A picture among the blocks draws the text into the image as well, so a single message is
// delivered and reading back still gives just the scene's own text.
TEST_F(WechatWorkClient, TextWithAPictureGoesOutAsOneComposedPicture)
{
    SceneBuilder scene;
    const auto desktop = add_wechat_work(scene.virtual_time()).install();
    const std::string photo = write_file("photo.png", photo_png(400, 300));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(adapter.send_blocks({ make_text_block("请看图"), make_image_block(photo) }));
    const std::string console = ::testing::internal::GetCapturedStdout();
    // rfind from position 0 tests for a prefix: it gives 0 on a match at the start and npos
    // otherwise. The rest of the file name is left open.
    EXPECT_EQ(console.rfind("[成功] 图片已发送: wechat_mixed_", 0), 0u) << console;

    const auto journal = desktop->journal();
    EXPECT_EQ(journal_kinds(journal),
        (std::vector<std::string> { "activate", "focus", "pasteboard_clear", "pasteboard_write", "key", "key",
            "key", "paste", "key", "return", "deliver", "pasteboard_clear", "pasteboard_write",
            "pasteboard_restore" }));
    // Entry 10 is the deliver event and entry 3, used below, the clipboard write; both positions
    // come from the list of kinds just compared.
    const Json& picture = journal[10].detail["picture"];
    EXPECT_EQ(picture["width"], 900);
    EXPECT_GT(picture["height"], 300 + 2 * 28);
    EXPECT_EQ(journal[3].detail["sha256"], picture["sha256"]);  // what was pasted is what arrived
    const platform::SceneMessage delivered = desktop->chat_messages(WEWORK_PID).back();
    EXPECT_TRUE(delivered.picture && delivered.own);
    // A picture has no text to read: the chat reads as before.
    EXPECT_EQ(adapter.read_chat_messages().size(), 1u);
    EXPECT_TRUE(temp.leftover_pictures().empty());
}

// The scene differs from add_wechat_work_without_chat in the name of the application and window,
// and in its open chat. Running, activating and sending depend on the name 企业微信 and return false,
// while the window bounds are found without it.
TEST_F(WechatWorkClient, UnderAnotherNameTheClientIsNotDrivenButStillFollowed)
{
    SceneBuilder scene;
    scene.virtual_time()
        .app("WeCom", "com.tencent.WeWorkMac", WEWORK_PID)
        .client("wechat_work")
        .window(5101, "WeCom", { 120, 80, 900, 700 })
        .chat("张三");
    const auto desktop = scene.install();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(adapter.is_running());
    EXPECT_FALSE(adapter.activate());
    EXPECT_FALSE(adapter.send_text("你好"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(adapter.read_chat_messages().empty());
    EXPECT_EQ(adapter.window_bounds(), (Bounds { 120, 80, 900, 700 }));
    EXPECT_TRUE(desktop->journal().empty());
}

// The sender's own send_blocks answers an empty list with true; the adapter answers false, so a
// caller does not take nothing for a sent message.
TEST_F(WechatWorkClient, NothingToSendIsNotReportedAsSent)
{
    SceneBuilder scene;
    const auto desktop = add_wechat_work(scene.virtual_time()).install();
    const BlockList nothing[] = {
        {},
        { make_text_block(" \n\u3000") },
        { Json { { "type", "file" }, { "path", "/tmp/a.pdf" } } },
    };
    for (const BlockList& blocks : nothing) {
        SCOPED_TRACE(Json(blocks).dump());
        EXPECT_FALSE(adapter.send_blocks(blocks));
    }
    EXPECT_TRUE(desktop->journal().empty());
}

// The adapter lets the sender's exception through instead of turning it into false, so callers can
// tell an unselected chat from an absent client.
TEST_F(WechatWorkClient, NoChatSelectedIsItsOwnError)
{
    SceneBuilder scene;
    add_wechat_work_without_chat(scene.virtual_time()).install();
    EXPECT_THROW(adapter.send_text("你好"), NoChatWindowError);
    EXPECT_THROW(adapter.send_blocks({ make_text_block("看图") }), NoChatWindowError);
}

// The adapter loads the pictures while composing, ahead of any event on the desktop. The sender's
// send_image, by contrast, decodes after activate and focus.
TEST_F(WechatWorkClient, BadPicturesRaiseTheirErrorBeforeTheClientIsTouched)
{
    SceneBuilder scene;
    const auto desktop = add_wechat_work(scene.virtual_time()).install();
    const QByteArray png = photo_png(64, 64);
    const std::string missing = (temp.root() / "missing.png").string();
    const std::string not_image = write_file("not_image.png", "只是文字");
    const std::string truncated = write_file("truncated.png", png.left(png.size() / 2));
    const std::string enormous = write_file("enormous.png", enormous_png());
    const std::string empty_file = write_file("empty.png", {});
    // An empty path is an error here, whereas the sender's send_blocks skips such a block.
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        { "missing", missing, "图片不存在: " + missing },
        { "home-relative missing", "~/不存在的图.png",
            "图片不存在: " + QDir::homePath().toStdString() + "/不存在的图.png" },
        { "empty path among text blocks", "", "图片不存在: " },
        { "not an image", not_image, "无法加载图片: " + not_image },
        { "truncated", truncated, "无法加载图片: " + truncated },
        { "enormous", enormous, "无法加载图片: " + enormous },
        { "empty file", empty_file, "无法加载图片: " + empty_file },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The bad picture stands between two good texts, so the empty journal shows that
            // nothing is sent in part.
            adapter.send_blocks({ make_text_block("前"), make_image_block(c.path), make_text_block("后") });
            ADD_FAILURE() << "expected an error";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), c.message);
            // The base class is caught so that one loop serves both kinds of error; the casts then
            // recover the type.
            const bool missing_kind = dynamic_cast<const picture::ImageNotFoundError*>(&error) != nullptr;
            const bool load_kind = dynamic_cast<const picture::ImageLoadError*>(&error) != nullptr;
            // The expected message picks the type: the first three cases must be
            // ImageNotFoundError, the other four ImageLoadError.
            EXPECT_TRUE(c.message.rfind("图片不存在", 0) == 0 ? missing_kind : load_kind);
        }
        EXPECT_TRUE(desktop->journal().empty());
        EXPECT_TRUE(temp.leftover_pictures().empty());
    }
}

}  // namespace
}  // namespace quillet::im
