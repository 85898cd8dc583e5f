// What a send through 凯沃 or WeChat gives when it cannot go through: false when nothing could be
// attempted, the adapter's error when the chat cannot be reached or the picture not composed,
// with the events that happened before; a bad picture leaves no temporary file.
#include <gtest/gtest.h>

#include "client_scenes.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "send_fixtures.h"

namespace quillet::im {
namespace {

using platform::SceneBuilder;
using Kinds = std::vector<std::string>;
using MakeAdapter = std::function<std::shared_ptr<IMClientAdapter>()>;

const MakeAdapter KAIWO = [] { return std::make_shared<ChatProgramAdapter>(served_profile(KAIWO_ID)); };
const MakeAdapter WECHAT = [] { return std::make_shared<ChatProgramAdapter>(served_profile(WECHAT_ID)); };
const Kinds WECHAT_CLICK = { "activate", "mouse", "focus", "mouse" };

SceneBuilder scene_with(SceneBuilder& (*add)(SceneBuilder&))
{
    SceneBuilder scene;
    add(scene.virtual_time());
    return scene;
}

TEST(SendOutcomes, NothingSentOrAnError)
{
    const struct {
        const char* name;
        MakeAdapter make;
        SceneBuilder scene;
        BlockList blocks;
        bool sent;
        std::string error;  // raised as UnsupportedClientAction when not empty
        Kinds journal;
    } cases[] = {
        { "凯沃, blank text blocks", KAIWO, scene_with(add_kaiwo),
            { make_text_block(" \n\u3000"), make_text_block("") }, false, "", { "activate", "focus" } },
        { "凯沃, no blocks", KAIWO, scene_with(add_kaiwo), {}, false, "", { "activate", "focus" } },
        { "凯沃, not running", KAIWO, SceneBuilder().virtual_time(), { make_text_block("在吗") }, false, "",
            {} },
        { "凯沃, no chat selected", KAIWO, scene_with(add_kaiwo_without_chat), { make_text_block("在吗") },
            false, "凯沃未找到聊天输入框，请先选中一个聊天", { "activate" } },
        // Without the permission every read fails and the search finds nothing.
        { "凯沃, no accessibility", KAIWO, scene_with(add_kaiwo).permissions(false, true),
            { make_text_block("在吗") }, false, "凯沃未找到聊天输入框，请先选中一个聊天", { "activate" } },
        // A message of the history, read-only, is no input: nothing is pasted.
        { "凯沃, a read-only text area first", KAIWO,
            kaiwo_with_text_area_before_the_input(SceneBuilder::valued("AXTextArea", "你好")),
            { make_text_block("在吗") }, false, "凯沃找到的输入框不可输入（只读或已停用），消息未发送",
            { "activate" } },
        // A text area that takes text but never shows the paste: no Return, its content selected
        // and deleted again (Ctrl+A, Backspace), the clipboard back.
        { "凯沃, the paste does not reach the input", KAIWO,
            kaiwo_with_text_area_before_the_input(Json { { "role", "AXTextArea" }, { "editable", true } }),
            { make_text_block("在吗") }, false, "凯沃的输入框没有收到粘贴的内容，消息未发送",
            { "activate", "focus", "pasteboard_clear", "pasteboard_write", "key", "key", "key", "key", "key",
                "key", "key", "key", "pasteboard_clear", "pasteboard_write", "pasteboard_restore" } },
        { "微信, blank text blocks", WECHAT, scene_with(add_wechat), { make_text_block(" \n\u3000") }, false,
            "", WECHAT_CLICK },
        // The click lands and the paste finds no input; delivery is never seen, so it counts as
        // gone out unconfirmed.
        { "微信, no chat selected", WECHAT, scene_with(add_wechat_without_chat), { make_text_block("在吗") },
            true, "",
            { "activate", "mouse", "mouse", "pasteboard_clear", "pasteboard_write", "key", "key", "key",
                "key", "return", "pasteboard_clear", "pasteboard_write", "pasteboard_restore" } },
        { "微信, not running", WECHAT, SceneBuilder().virtual_time(), { make_text_block("在吗") }, false, "",
            {} },
        { "微信, no window", WECHAT,
            SceneBuilder().virtual_time().app("微信", "com.tencent.xinWeChat", WECHAT_PID).client("wechat"),
            { make_text_block("在吗") }, false, "微信未找到聊天窗口，请先在微信中选中一个聊天",
            { "activate" } },
        { "微信, window of no size", WECHAT,
            SceneBuilder()
                .virtual_time()
                .app("微信", std::nullopt, WECHAT_PID)
                .window(3001, "微信", { 100, 50, 0, 0 }),
            { make_text_block("在吗") }, false, "微信未找到聊天窗口，请先在微信中选中一个聊天",
            { "activate" } },
        { "微信, no accessibility", WECHAT, scene_with(add_wechat).permissions(false, true),
            { make_text_block("在吗") }, false, "微信未找到聊天窗口，请先在微信中选中一个聊天",
            { "activate" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = c.scene.install();
        const auto adapter = c.make();
        bool sent = false;
        EXPECT_EQ(raised_message([&] { sent = static_cast<bool>(adapter->send_blocks(c.blocks)); }), c.error);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(journal_kinds(desktop->journal()), c.journal);
    }
}

TEST(SendOutcomes, BadPictureRaisesTheCompositionErrorAndLeavesNoFile)
{
    const struct {
        const char* name;
        MakeAdapter make;
        SceneBuilder& (*add)(SceneBuilder&);
        std::string prefix;
    } clients[] = {
        { "凯沃", KAIWO, add_kaiwo, "凯沃图片合成失败: " },
        { "微信", WECHAT, add_wechat, "微信图片合成失败: " },
    };
    for (const auto& client : clients) {
        for (const BadImage& bad : bad_images()) {
            SCOPED_TRACE(std::string(client.name) + ", " + bad.name);
            const PrivateTemp temp;
            const std::string path = bad.make(temp);
            const auto desktop = scene_with(client.add).install();
            const auto adapter = client.make();
            const BlockList blocks = { make_text_block("看图"), make_image_block(path) };
            EXPECT_EQ(
                raised_message([&] { adapter->send_blocks(blocks); }), client.prefix + bad.error + path);
            EXPECT_TRUE(leftovers(temp).empty());
            EXPECT_EQ(count_kind(desktop->journal(), "paste"), 0u);
            EXPECT_EQ(count_kind(desktop->journal(), "deliver"), 0u);
        }
    }
}

}  // namespace
}  // namespace quillet::im
