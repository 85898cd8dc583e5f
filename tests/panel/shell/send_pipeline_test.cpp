/*
 * Runs run_send() against clients whose delivery is a lambda, and checks the outcome for each
 * result or exception. client_sending() wraps a ScriptedAdapter in a discovered client, and the
 * pipeline turns what the adapter returns or throws into a dot, a status text, an error and a
 * retry flag. Most cases sit in tables, with SCOPED_TRACE naming the row that fails. The last test
 * covers reading a chat, where a missing target is thrown to the caller instead of being put in an
 * outcome.
 */
#include "panel/shell/send_pipeline.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "im_clients/send/send_errors.h"
#include "im_clients/send/wechat_work_sender.h"
#include "panel/look/palette.h"
#include "panel/shell/status/status_rules.h"
#include "picture/blocks_image.h"
#include "platform/sim/scene/scene_builder.h"

namespace quillet::panel {
namespace {

// An adapter whose send does what the test says.
class ScriptedAdapter : public im::IMClientAdapter {
public:
    // The identity claims full capabilities, so a refusal in these tests comes from the scripted
    // send and not from a missing capability.
    explicit ScriptedAdapter(std::function<im::Delivery()> send, bool takes_pictures = true)
        : IMClientAdapter(
            im::AdapterIdentity { "scripted", "测试端", { "测试端" }, {}, im::FULL_CAPABILITIES })
        , send_(std::move(send))
        , takes_pictures_(takes_pictures)
    {
    }
    // The blocks are ignored. Whatever the script throws leaves through here and reaches
    // run_send() as if a real sender had failed.
    im::SendResult send_blocks(const BlockList&) override { return { send_() }; }
    bool takes_pictures() const override { return takes_pictures_; }

private:
    std::function<im::Delivery()> send_;
    bool takes_pictures_;
};

// The display name "测试端" matters: the expected error texts below contain it.
im::DiscoveredClient client_sending(std::function<im::Delivery()> send, bool takes_pictures = true)
{
    return { "scripted", "测试端", true, true,
        std::make_shared<ScriptedAdapter>(std::move(send), takes_pictures), {} };
}

TEST(RunSend, EveryEndingHasItsOutcome)
{
    // A status_text of nullopt means that the outcome carries none, which is not the same as an
    // empty text. Among the failures, those the user settles by choosing a client or a chat, and
    // the unsupported one, expect DOT_WAIT with a status text; the others expect DOT_ERR without
    // one. Only the missing image expects no retry among them.
    const struct {
        const char* name;
        std::optional<im::DiscoveredClient> client;
        bool sent;
        bool confirmed;
        QLatin1StringView dot;
        std::optional<QString> status_text;
        QString error;
        bool retry;
    } cases[] = {
        { "seen to leave the input", client_sending([] { return im::Delivery::Confirmed; }), true, true,
            DOT_OK, std::nullopt, {}, false },
        { "gone out unseen", client_sending([] { return im::Delivery::Unconfirmed; }), true, false, DOT_OK,
            std::nullopt, {}, false },
        { "nothing attempted", client_sending([] { return im::Delivery::NotAttempted; }), false, false,
            DOT_ERR, std::nullopt,
            QStringLiteral("发送失败：测试端未能接收消息（未运行、无法激活或没有可发送的内容）"), true },
        { "no client", std::nullopt, false, false, DOT_WAIT, QStringLiteral("接管能力待验证"),
            QStringLiteral("请先选择接管对象"), true },
        { "unsupported", client_sending([]() -> im::Delivery {
             // The lambdas that only throw spell out their return type, since it would otherwise
             // be deduced as void and not fit std::function<im::Delivery()>.
             throw im::UnsupportedClientAction("测试端 的发送能力尚未验证");
         }),
            false, false, DOT_WAIT, QStringLiteral("接管能力待验证"),
            QStringLiteral("测试端 的发送能力尚未验证"), true },
        { "missing image",
            client_sending([]() -> im::Delivery { throw picture::ImageNotFoundError("/tmp/gone.png"); }),
            false, false, DOT_ERR, std::nullopt,
            QStringLiteral("发送失败：图片文件不存在（图片不存在: /tmp/gone.png）"), false },
        { "no chat selected", client_sending([]() -> im::Delivery { throw im::NoChatWindowError(); }), false,
            false, DOT_WAIT, QStringLiteral("未选中聊天窗口"), QStringLiteral("请先在企业微信中选中聊天窗口"),
            true },
        { "undecodable image",
            client_sending([]() -> im::Delivery { throw picture::ImageLoadError("/tmp/bad.png"); }), false,
            false, DOT_ERR, std::nullopt, QStringLiteral("发送失败：无法加载图片: /tmp/bad.png"), true },
        { "other error", client_sending([]() -> im::Delivery { throw std::runtime_error("剪贴板不可用"); }),
            false, false, DOT_ERR, std::nullopt, QStringLiteral("发送失败：剪贴板不可用"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same single text block goes into each case, so the differences between outcomes come
        // from the client alone.
        const SendOutcome outcome = run_send(c.client, { make_text_block("你好") });
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(outcome.confirmed, c.confirmed);
        EXPECT_EQ(outcome.dot, c.dot);
        EXPECT_EQ(outcome.status_text, c.status_text);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.retry, c.retry);
    }
}

// On a desktop without a window manager no program is ever found: the failure names that.
TEST(RunSend, NothingAttemptedWithoutAWindowManagerNamesIt)
{
    const auto desktop = platform::SceneBuilder().install();
    // The delivery is the same NotAttempted as in the table above; only this switch changes the
    // error from the general text to the one about the window manager.
    desktop->set_window_manager(false);
    const SendOutcome outcome
        = run_send(client_sending([] { return im::Delivery::NotAttempted; }), { make_text_block("你好") });
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.dot, DOT_ERR);
    EXPECT_EQ(outcome.error, QString::fromUtf8(NO_WINDOW_MANAGER));
    EXPECT_TRUE(outcome.retry);
    desktop->set_window_manager(true);  // the desktop stays installed for the tests after this one
}

TEST(RunSend, ASuccessSaysWhatTheClientCouldNotTake)
{
    // The script returns Confirmed in all three cases, so left_out can only come from the blocks
    // together with takes_pictures(). With a text-only client, the mixed list still counts as sent
    // and the note names the picture.
    const BlockList text = { make_text_block("退货地址如下") };
    const BlockList mixed = { make_text_block("退货地址如下"), make_image_block("/tmp/label.png") };
    const struct {
        const char* name;
        bool takes_pictures;
        BlockList blocks;
        std::optional<QString> left_out;
    } cases[] = {
        { "pictures taken", true, mixed, std::nullopt },
        { "text to a text client", false, text, std::nullopt },
        { "a picture left out", false, mixed, QStringLiteral("图片未发送（测试端 不接收图片）") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SendOutcome outcome
            = run_send(client_sending([] { return im::Delivery::Confirmed; }, c.takes_pictures), c.blocks);
        EXPECT_TRUE(outcome.sent);
        EXPECT_EQ(outcome.left_out, c.left_out);
    }
}

TEST(ReadChatWithClient, NeedsATarget)
{
    // A try block in place of EXPECT_THROW lets the message be compared too; it is the same text
    // that run_send() gives without a client. An exception of another type is not caught here and
    // fails the test.
    try {
        read_chat_with_client(std::nullopt);
        FAIL() << "no error";
    } catch (const im::UnsupportedClientAction& e) {
        EXPECT_STREQ(e.what(), "请先选择接管对象");
    }
}

}  // namespace
}  // namespace quillet::panel
