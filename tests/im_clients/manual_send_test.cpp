// One send walked by hand through the primitives, as an adapter will do it, and read back from
// the message table; the journal shows every step in order, spaced by the fixed waits.
#include <gtest/gtest.h>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "client_scenes.h"
#include "im_clients/send/wx_client.h"
#include "input/input_primitives.h"

namespace quillet::im {
namespace {

TEST(ManualSend, ActivateFocusPasteReturnAndReadBack)
{
    platform::SceneBuilder scene;
    scene.virtual_time().app("访达", "com.apple.finder", 380).window(210, "下载", { 60, 420, 640, 380 });
    const auto desktop = add_wechat_work(scene).frontmost("访达").install();

    ASSERT_TRUE(ax::activate_app("企业微信"));
    const platform::AXElement window = ax::ax_windows(*ax::get_ax_element("企业微信")).value().at(0);
    ASSERT_TRUE(ax::focus_input(window, 10, true));
    ax::set_clipboard_text("您好，已为您登记");
    ax::paste_and_send(WX_APP_NAME);

    const auto table = ax::bfs_find_msg_table(window);
    ASSERT_TRUE(table.has_value());
    const std::vector<ChatMessage> expected
        = { { "你好", "10:30", std::nullopt }, { "您好，已为您登记", "10:46", std::nullopt } };
    EXPECT_EQ(ax::read_messages_from_table(*table), expected);

    struct Step {
        double time;
        const char* kind;
        Json detail;
    };
    const Step steps[] = {
        { 0.0, "activate",
            { { "pid", WEWORK_PID }, { "ok", true }, { "by", "program" }, { "app", "企业微信" } } },
        { 0.1, "focus", { { "app", "企业微信" }, { "role", "AXTextArea" }, { "by", "accessibility" } } },
        { 0.1, "pasteboard_clear", Json::object() },
        { 0.1, "pasteboard_write", { { "text", "您好，已为您登记" }, { "type", "public.utf8-plain-text" } } },
        { 0.1, "key",
            { { "key", "V" }, { "down", true }, { "modifiers", Json::array({ "primary" }) },
                { "target", "企业微信" } } },
        { 0.1, "paste", { { "app", "企业微信" }, { "text", "您好，已为您登记" } } },
        { 0.15, "key",
            { { "key", "V" }, { "down", false }, { "modifiers", Json::array({ "primary" }) },
                { "target", "企业微信" } } },
        { 0.3, "return", { { "process", "企业微信" } } },
        { 0.3, "deliver", { { "app", "企业微信" }, { "text", "您好，已为您登记" } } },
    };
    const std::vector<platform::JournalEntry> journal = desktop->journal();
    ASSERT_EQ(journal.size(), std::size(steps));
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(journal[i].time, steps[i].time, 1e-9);
        EXPECT_EQ(journal[i].kind, steps[i].kind);
        EXPECT_EQ(journal[i].detail, steps[i].detail);
    }
    EXPECT_EQ(desktop->input_value(WEWORK_PID), "");
}

}  // namespace
}  // namespace quillet::im
