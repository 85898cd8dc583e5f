// The desktop's faults in the middle of a send, for one client of each strategy (one message per
// block through accessibility, joined through accessibility, a click): a send is reported sent
// only when it went out, a failure names its cause, nothing is merged with what the input held,
// and the input is put back where the send may still act.
#include <gtest/gtest.h>

#include "client_scenes.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "im_clients/send/send_guard.h"
#include "send_fixtures.h"

namespace quillet::im {
namespace {

using platform::DesktopFault;
using platform::SceneBuilder;
using Fault = DesktopFault::Kind;

constexpr std::int64_t NOTES_PID = 77;
constexpr const char* DRAFT = "半句草稿";
constexpr const char* MESSAGE = "您的换货三天内发出。";

struct Client {
    const char* name;
    const char* id;
    std::int64_t pid;
    SceneBuilder& (*add)(SceneBuilder&);
    bool readable_input;  // false: focused by a click, so nothing can be seen
};

const Client CLIENTS[] = {
    { "企业微信", WECHAT_WORK_ID, WEWORK_PID, add_wechat_work, true },
    { "凯沃", KAIWO_ID, KAIWO_PID, add_kaiwo, true },
    { "微信", WECHAT_ID, WECHAT_PID, add_wechat, false },
};

// The client with the agent's half-typed draft in its input, beside a notes program.
std::shared_ptr<platform::SimulatedDesktop> install(const Client& client)
{
    SceneBuilder scene;
    client.add(scene.virtual_time()).input(DRAFT);
    scene.app("备忘录", "com.apple.Notes", NOTES_PID).window(7001, "备忘录", { 0, 0, 300, 200 });
    return install_with_clipboard(scene);
}

std::vector<std::string> delivered_texts(const std::vector<platform::JournalEntry>& journal)
{
    std::vector<std::string> texts;
    for (const platform::JournalEntry& entry : journal) {
        if (entry.kind == "deliver")
            texts.push_back(entry.detail.value("text", "(picture)"));
    }
    return texts;
}

TEST(SendFaults, EachFaultEndsAsItsCauseAndNothingLeavesUnseen)
{
    const struct {
        const char* name;
        const char* step;  // the journal entry after which the fault happens; "" for before the send
        Fault fault;
        bool to_notes;  // the fault's program: the notes program rather than the client
        // What each kind of client gives: the error ("" for none) and whether the draft is back.
        std::string readable_error;
        std::string click_error;
        bool draft_back;
    } cases[] = {
        // WeChat's click goes by its accessibility window, whose read times out too.
        { "hung from the start", "", Fault::Hang, false, "{}没有响应，消息未发送", "{}没有响应，消息未发送",
            false },
        { "hangs after the paste", "paste", Fault::Hang, false, "{}没有响应，消息未发送",
            "{}没有响应，消息未发送", false },
        { "window closes after the paste", "paste", Fault::CloseWindows, false, "{}的窗口已关闭，消息未发送",
            "{}的窗口已关闭，消息未发送", false },
        { "another window takes the focus after the paste", "paste", Fault::TakeFocus, true,
            "另一个窗口取得了焦点，{}的消息未发送", "另一个窗口取得了焦点，{}的消息未发送", false },
        { "another window takes the focus after the activation", "activate", Fault::TakeFocus, true,
            "另一个窗口取得了焦点，{}的消息未发送", "另一个窗口取得了焦点，{}的消息未发送", true },
        { "a dialog takes Return", "", Fault::DialogTakesReturn, false,
            "消息仍在{}的输入框中，没有发出（可能被弹出的对话框拦下）", "", true },
    };
    for (const Client& client : CLIENTS) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(client.name) + ", " + c.name);
            const auto desktop = install(client);
            const DesktopFault fault { c.fault, c.to_notes ? NOTES_PID : client.pid };
            if (*c.step == '\0')
                desktop->play_fault(fault);
            else
                desktop->play_fault_at(c.step, fault);
            ChatProgramAdapter adapter(served_profile(client.id));
            SendResult result;
            std::string error
                = raised_message([&] { result = adapter.send_blocks({ make_text_block(MESSAGE) }); });

            std::string expected = client.readable_input ? c.readable_error : c.click_error;
            if (const auto at = expected.find("{}"); at != std::string::npos)
                expected.replace(at, 2, client.name);
            EXPECT_EQ(error, expected);
            // A fault the click cannot see leaves the send unconfirmed, never confirmed.
            EXPECT_EQ(result.delivery, expected.empty() ? Delivery::Unconfirmed : Delivery::NotAttempted);
            EXPECT_TRUE(delivered_texts(desktop->journal()).empty());
            EXPECT_EQ(desktop->pasteboard_string(platform::PASTEBOARD_TYPE_STRING), PREVIOUS_CLIPBOARD);
            if (client.readable_input && c.draft_back) {
                EXPECT_EQ(desktop->input_value(client.pid), DRAFT);
            }
        }
    }
}

TEST(SendFaults, AMessageReplacesWhatTheInputHeldAndIsNeverMergedWithALeftover)
{
    for (const Client& client : CLIENTS) {
        SCOPED_TRACE(client.name);
        const auto desktop = install(client);
        // The first send loses the focus after its paste and leaves its text in the input.
        desktop->play_fault_at("paste", { Fault::TakeFocus, NOTES_PID });
        ChatProgramAdapter adapter(served_profile(client.id));
        EXPECT_NE(
            raised_message([&] { adapter.send_blocks({ make_text_block("您好，请问有什么可以帮您？") }); }),
            "");
        const SendResult second = adapter.send_blocks({ make_text_block(MESSAGE) });
        EXPECT_EQ(second.delivery, client.readable_input ? Delivery::Confirmed : Delivery::Unconfirmed);
        EXPECT_EQ(delivered_texts(desktop->journal()), std::vector<std::string> { MESSAGE });
    }
}

// Between the send's last check and its click the agent may go to another window: the click is
// not made, as it would take the focus back from there.
TEST(SendFaults, NoClickOnceTheAgentHasMovedAway)
{
    const Client& clicked = CLIENTS[2];
    ASSERT_FALSE(clicked.readable_input);
    const auto desktop = install(clicked);
    ChatProgramAdapter adapter(served_profile(clicked.id));
    ASSERT_TRUE(adapter.activate());
    SendGuard guard(clicked.name, clicked.pid);
    guard.wait_in_front();
    desktop->play_fault({ Fault::TakeFocus, NOTES_PID });
    desktop->clear_journal();
    EXPECT_EQ(raised_message([&] { adapter.focus_input(&guard); }), "另一个窗口取得了焦点，微信的消息未发送");
    EXPECT_EQ(count_kind(desktop->journal(), "mouse"), 0u);
    EXPECT_EQ(desktop->frontmost_pid(), NOTES_PID);
}

}  // namespace
}  // namespace quillet::im
