// A chat program driven through its profile: recognised lines turned into messages, and a send
// through accessibility focus on the simulated desktop, delivered once and never while another
// program has the focus.
#include <gtest/gtest.h>

#include "chat_message_print.h"
#include "client_scenes.h"
#include "im_clients/profile_adapter.h"
#include "im_clients/profile_chat_lines.h"
#include "send_fixtures.h"

namespace quillet::im {
namespace {

// A recognised line whose box (origin top left, as on screen) is converted to the recogniser's.
platform::TextObservation line_at(const std::string& text, double x, double top, double width = 0.3)
{
    const double height = 0.03;
    return { { x, 1 - top - height, width, height }, { { text, 0.9 } } };
}

constexpr const char* IRC_LINE
    = R"(^(?:(?<time>\d{1,2}:\d{2})\s+)?<?(?<sender>[^\s<>|]+)>?\s*[|]?\s+(?<text>.+)$)";

TEST(ProfileChatLines, LinesInsideTheRegionBecomeMessagesTopToBottom)
{
    const std::vector<platform::TextObservation> observations = {
        line_at("customer | 耳机没有声音", 0.25, 0.40),
        line_at("#support", 0.02, 0.10),  // the channel list, left of the region
        line_at("12:01 <agent> 您好，请问有什么可以帮您", 0.25, 0.20), line_at("只有一行文字", 0.25, 0.60),
        line_at("   ", 0.25, 0.70), line_at("输入框里的草稿", 0.25, 0.95),  // the input, below the region
    };
    const platform::RectF region { 0.18, 0.06, 0.64, 0.82 };
    const std::vector<ChatMessage> expected = {
        { "您好，请问有什么可以帮您", "12:01", "agent" },
        { "耳机没有声音", std::nullopt, "customer" },
        { "只有一行文字", std::nullopt, std::nullopt },
    };
    EXPECT_EQ(chat_lines_to_messages(observations, region, IRC_LINE), expected);

    const std::vector<ChatMessage> plain
        = { { "12:01 <agent> 您好，请问有什么可以帮您", std::nullopt, std::nullopt },
              { "customer | 耳机没有声音", std::nullopt, std::nullopt },
              { "只有一行文字", std::nullopt, std::nullopt } };
    EXPECT_EQ(chat_lines_to_messages(observations, region, ""), plain);
}

ChatProgramProfile work_profile()
{
    ChatProgramProfile profile;
    profile.id = "work";
    profile.name = "工作台";
    profile.process_names = { "企业微信" };
    profile.input_focus = InputFocus::Accessibility;
    return profile;
}

TEST(ProfileAdapter, SendsThroughTheFocusedInputAndTheMessageArrivesOnce)
{
    const auto desktop = install_with_clipboard(add_wechat_work(platform::SceneBuilder().virtual_time()));
    ProfileAdapter adapter(work_profile());
    EXPECT_TRUE(adapter.is_running());
    ASSERT_TRUE(adapter.send_blocks({ make_text_block("您好，已为您登记") }));

    const auto messages = desktop->chat_messages(WEWORK_PID);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "您好，已为您登记");
    EXPECT_EQ(desktop->pasteboard_string(platform::PASTEBOARD_TYPE_STRING), PREVIOUS_CLIPBOARD);
}

TEST(ProfileAdapter, AProgramThatIsNotRunningSendsNothing)
{
    const auto desktop = install_with_clipboard(add_wechat_work(platform::SceneBuilder().virtual_time()));
    ChatProgramProfile profile = work_profile();
    profile.process_names = { "hexchat" };
    ProfileAdapter adapter(profile);
    EXPECT_FALSE(adapter.send_blocks({ make_text_block("你好") }));
    EXPECT_TRUE(desktop->journal().empty());
}

TEST(ProfileAdapter, AnInputItCannotFindStopsBeforeAnyPaste)
{
    // WeChat shows only its windows to accessibility: there is no input to focus.
    const auto desktop = install_with_clipboard(add_wechat(platform::SceneBuilder().virtual_time()));
    ChatProgramProfile profile = work_profile();
    profile.process_names = { "微信" };
    ProfileAdapter adapter(profile);
    EXPECT_EQ(unsupported_message([&] { adapter.send_blocks({ make_text_block("你好") }); }),
        "工作台 未找到可输入的聊天框（请确认已开启辅助功能）");
    for (const auto& entry : desktop->journal())
        EXPECT_NE(entry.kind, "key");
}

TEST(ProfileAdapter, TheInputMustTakeTypingAndShowThePasteBeforeReturn)
{
    ChatProgramProfile profile = work_profile();
    profile.process_names = { "凯沃" };
    const struct {
        const char* name;
        Json first;  // a text area of the window, found before the chat input
        bool sent;
        std::string error;
    } cases[] = {
        // A message of the history is passed over for the input below it.
        { "a read-only message first", platform::SceneBuilder::valued("AXTextArea", "你好"), true, "" },
        // Something that takes typing but never shows the paste: no Return, the clipboard back.
        { "an input the paste does not reach", Json { { "role", "AXTextArea" }, { "editable", true } }, false,
            "工作台的输入框没有收到粘贴的内容，消息未发送" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = install_with_clipboard(kaiwo_with_text_area_before_the_input(c.first));
        ProfileAdapter adapter(profile);
        bool sent = false;
        EXPECT_EQ(
            unsupported_message([&] { sent = adapter.send_blocks({ make_text_block("在吗") }); }), c.error);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(count_kind(desktop->journal(), "deliver"), c.sent ? 1u : 0u);
        EXPECT_EQ(desktop->pasteboard_string(platform::PASTEBOARD_TYPE_STRING), PREVIOUS_CLIPBOARD);
    }
}

}  // namespace
}  // namespace quillet::im
