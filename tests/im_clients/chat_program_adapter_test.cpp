// A chat program driven through its profile: recognised lines turned into messages, and a send
// through accessibility focus on the simulated desktop, delivered once and never while another
// program has the focus.
#include <algorithm>

#include <gtest/gtest.h>

#include "chat_message_print.h"
#include "client_scenes.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "im_clients/read/profile_chat_lines.h"
#include "im_clients/self_check.h"
#include "send_fixtures.h"

namespace quillet::im {
namespace {

// A recognised line whose box (origin top left, as on screen) is converted to the recogniser's.
platform::TextObservation line_at(const std::string& text, double x, double top, double width = 0.3)
{
    // The recogniser measures y upwards from the bottom edge to the bottom of the box. A line with
    // its top at 0.40 and a height of 0.03 thus gets y = 1 - 0.40 - 0.03 = 0.57.
    const double height = 0.03;
    return { { x, 1 - top - height, width, height }, { { text, 0.9 } } };
}

// Time, angle brackets and bar are optional, but white space must stand before the text. "12:01
// <agent> 您好" gives the time 12:01, the sender agent and the text 您好; "customer | 耳机没有声音" gives a
// sender and no time. A line without any white space does not match and is kept whole, without a
// sender.
constexpr const char* IRC_LINE
    = R"(^(?:(?<time>\d{1,2}:\d{2})\s+)?<?(?<sender>[^\s<>|]+)>?\s*[|]?\s+(?<text>.+)$)";

TEST(ProfileChatLines, LinesInsideTheRegionBecomeMessagesTopToBottom)
{
    // The lines are deliberately out of order: the customer's line at 0.40 comes before the
    // agent's at 0.20, so the result shows sorting by position and not the order of recognition.
    const std::vector<platform::TextObservation> observations = {
        line_at("customer | 耳机没有声音", 0.25, 0.40),
        line_at("#support", 0.02, 0.10),  // the channel list, left of the region
        line_at("12:01 <agent> 您好，请问有什么可以帮您", 0.25, 0.20), line_at("只有一行文字", 0.25, 0.60),
        line_at("   ", 0.25, 0.70), line_at("输入框里的草稿", 0.25, 0.95),  // the input, below the region
    };
    // The region is given from the top left and spans 0.18 to 0.82 across and 0.06 to 0.88 down.
    // The channel at x 0.02 and the draft at 0.95 fall outside; the blank line is inside but gives
    // no message.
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
    // With an empty pattern nothing is split off: time and nick stay part of the content.
    EXPECT_EQ(chat_lines_to_messages(observations, region, ""), plain);
}

TEST(ProfileChatLines, TheAgentsNickReadsAsMeAndTimeStampsAreNoMessages)
{
    // The lone "12:02" lies inside the region but is dropped as a time stamp. The nick box lies
    // outside the region, so it gives a name and not a message.
    const std::vector<platform::TextObservation> observations = {
        line_at("12:01 <agent> 您好", 0.25, 0.20), line_at("12:02", 0.45, 0.30),
        line_at("customer | 耳机没有声音？", 0.25, 0.40), line_at("Agent", 0.02, 0.95, 0.1),  // the nick box
    };
    const platform::RectF region { 0.18, 0.06, 0.64, 0.82 };
    OwnMessages shown;
    // The agent's nick is read from this corner of the window, 0 to 0.18 across and 0.9 to 1.0
    // down, which contains the "Agent" line.
    shown.name_region = platform::RectF { 0, 0.9, 0.18, 0.1 };
    const std::vector<ChatMessage> expected = {
        { "您好", "12:01", "我" },
        { "耳机没有声音？", std::nullopt, "customer" },
    };
    EXPECT_EQ(chat_lines_to_messages(observations, region, IRC_LINE, shown), expected);
    OwnMessages named;
    // Here the name comes from the profile instead of the screen. "AGENT" and "Agent" both match
    // the sender "agent", so the comparison ignores case.
    named.names = { "AGENT" };
    EXPECT_EQ(chat_lines_to_messages(observations, region, IRC_LINE, named), expected);
}

// The basis for the tests of the accessibility route, which change process_names to aim it at
// another simulated program. The display name differs from the process name, so the expected
// errors show that messages to the user carry the display name.
ChatProgramProfile work_profile()
{
    ChatProgramProfile profile;
    profile.id = "work";
    profile.name = "工作台";
    profile.process_names = { "企业微信" };
    profile.input_focus = InputFocus::Accessibility;
    return profile;
}

TEST(ChatProgramAdapter, SendsThroughTheFocusedInputAndTheMessageArrivesOnce)
{
    const auto desktop = install_with_clipboard(add_wechat_work(platform::SceneBuilder().virtual_time()));
    ChatProgramAdapter adapter(work_profile());
    EXPECT_TRUE(adapter.is_running());
    ASSERT_TRUE(adapter.send_blocks({ make_text_block("您好，已为您登记") }));

    const auto messages = desktop->chat_messages(WEWORK_PID);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "您好，已为您登记");
    // The text travels through the clipboard, so the agent's own content has to be back there
    // after the send.
    EXPECT_EQ(desktop->pasteboard_string(platform::PASTEBOARD_TYPE_STRING), PREVIOUS_CLIPBOARD);
}

TEST(ChatProgramAdapter, AProgramThatIsNotRunningSendsNothing)
{
    const auto desktop = install_with_clipboard(add_wechat_work(platform::SceneBuilder().virtual_time()));
    ChatProgramProfile profile = work_profile();
    // No program of this name is in the scene.
    profile.process_names = { "hexchat" };
    ChatProgramAdapter adapter(profile);
    EXPECT_FALSE(adapter.send_blocks({ make_text_block("你好") }));
    // A program that is not running gives a false result and no exception, and the clipboard is
    // left untouched as well.
    EXPECT_TRUE(desktop->journal().empty());
}

TEST(ChatProgramAdapter, AnInputItCannotFindStopsBeforeAnyPaste)
{
    // WeChat shows only its windows to accessibility: there is no input to focus. The permission
    // is named only while it is missing.
    ChatProgramProfile profile = work_profile();
    profile.process_names = { "微信" };
    // The same failure has two wordings: with the permission granted the user is told to open a
    // chat, without it to check the permission.
    const struct {
        bool trusted;
        const char* error;
    } cases[] = { { true, "工作台 未找到可输入的聊天框（请先打开一个聊天）" },
        { false, "工作台 未找到可输入的聊天框（请确认已开启辅助功能）" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trusted ? "accessibility on" : "accessibility off");
        const auto desktop = install_with_clipboard(add_wechat(platform::SceneBuilder().virtual_time()));
        desktop->set_accessibility_trusted(c.trusted);
        ChatProgramAdapter adapter(profile);
        EXPECT_EQ(raised_message([&] { adapter.send_blocks({ make_text_block("你好") }); }), c.error);
        // Without key events there was neither a paste nor a Return. Other kinds of events, such
        // as those of the search for an input, are not ruled out here.
        for (const auto& entry : desktop->journal())
            EXPECT_NE(entry.kind, "key");
    }
}

TEST(ChatProgramAdapter, TheInputMustTakeTypingAndShowThePasteBeforeReturn)
{
    ChatProgramProfile profile = work_profile();
    profile.process_names = { "凯沃" };
    // Both cases put an extra text area ahead of the real input. The first is read-only and must
    // be skipped; the second is editable and therefore chosen, but does not show what is pasted
    // into it.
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
        ChatProgramAdapter adapter(profile);
        // Stays false when send_blocks raises, because the assignment in the lambda is then not
        // reached.
        bool sent = false;
        EXPECT_EQ(raised_message(
                      [&] { sent = static_cast<bool>(adapter.send_blocks({ make_text_block("在吗") })); }),
            c.error);
        EXPECT_EQ(sent, c.sent);
        // Counting deliveries catches a message sent twice as well as one sent despite the error.
        EXPECT_EQ(count_kind(desktop->journal(), "deliver"), c.sent ? 1u : 0u);
        EXPECT_EQ(desktop->pasteboard_string(platform::PASTEBOARD_TYPE_STRING), PREVIOUS_CLIPBOARD);
    }
}

TEST(ChatProgramAdapter, PicturesGoOnlyWhereTheProgramTakesThemAndTheClipboardComesBackWhole)
{
    const PrivateTemp temp;
    const std::string photo = write_own_file(temp, "photo.png", photo_png(60, 40));
    // Text and picture in one message, so the cases can tell a composed picture from text sent
    // alone.
    const BlockList mixed = { make_text_block("退货地址如下"), make_image_block(photo) };
    // A program that takes no pictures still gets the text of a mixed message, without an error.
    // An error is raised when the message holds nothing but a picture, as nothing would be left to
    // send.
    const struct {
        const char* name;
        bool takes_pictures;
        BlockList blocks;
        std::string error;
        std::optional<std::string> delivered;  // the text that arrived; nothing: a picture
        bool sent;
    } cases[] = {
        { "a picture program gets one composed picture", true, mixed, "", std::nullopt, true },
        { "a text program gets the text alone", false, mixed, "", "退货地址如下", true },
        { "a text program gets no picture-only message", false, { make_image_block(photo) },
            "工作台 不接收图片，图片未发送", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = install_with_clipboard(add_wechat_work(platform::SceneBuilder().virtual_time()));
        // The agent copied rich text with a picture: every format of it must survive the send.
        desktop->pasteboard_set_data(photo_png(8, 8), platform::PASTEBOARD_TYPE_PNG);
        desktop->pasteboard_set_data("<b>原来的</b>", "public.html");
        // Taken after the PNG and HTML formats were added, so the comparison after the send covers
        // them and not just plain text.
        const platform::PasteboardContents before = desktop->pasteboard_snapshot();
        // Drops the events of the setup above, so that an empty journal later means the send
        // itself did nothing.
        desktop->clear_journal();
        ChatProgramProfile profile = work_profile();
        profile.takes_pictures = c.takes_pictures;
        ChatProgramAdapter adapter(profile);
        EXPECT_EQ(adapter.takes_pictures(), c.takes_pictures);

        bool sent = false;
        EXPECT_EQ(raised_message([&] { sent = static_cast<bool>(adapter.send_blocks(c.blocks)); }), c.error);
        EXPECT_EQ(sent, c.sent);
        // Holds for refused sends as well as for delivered ones, hence it is checked before the
        // early continue.
        EXPECT_EQ(desktop->pasteboard_snapshot(), before);
        if (!c.sent) {
            // The refusal comes before the clipboard is touched, so there is nothing to restore
            // either.
            EXPECT_TRUE(desktop->journal().empty());
            continue;
        }
        const auto messages = desktop->chat_messages(WEWORK_PID);
        ASSERT_FALSE(messages.empty());
        // A case without an expected text expects a picture, and the other way round.
        EXPECT_EQ(messages.back().picture, !c.delivered);
        if (c.delivered) {
            EXPECT_EQ(messages.back().text, *c.delivered);
        }
        // The restore has to be the last event. If the old content came back before the program
        // had taken the paste, the program could insert that instead of the message.
        EXPECT_EQ(desktop->journal().back().kind, "pasteboard_restore");
    }
}

// The served clients written as a user would add them to client_profiles.json.
constexpr const char* SERVED_AS_ENTRIES = R"({"programs": [
    {"id": "wechat_work", "name": "企业微信", "process_names": ["企业微信"], "drive_names": ["企业微信"],
     "input": {"focus": "accessibility", "search": "shallowest", "max_depth": 10, "allow_with_value": true},
     "read": {"by": "message_table"}, "send": {"per_block": true}},
    {"id": "wechat", "name": "微信", "process_names": ["微信", "WeChat"],
     "input": {"focus": "click", "window": "accessibility", "bottom": 50,
               "missing": "微信未找到聊天窗口，请先在微信中选中一个聊天"},
     "read": {"by": "chat_bubbles"}, "send": {"return_to": "WeChat"}},
    {"id": "kaiwo", "name": "凯沃", "process_names": ["凯沃"],
     "input": {"focus": "accessibility", "search": "shallowest", "root": "app", "max_depth": 26,
               "allow_with_value": true},
     "read": {"by": "static_texts"}}
]})";

// What one send of a text and a read afterwards leave: the events, the console, the chat read.
struct Outcome {
    // Just the kinds of the events, in their order; the data they carry is not compared.
    std::vector<std::string> journal;
    std::string console;
    std::vector<ChatMessage> read;
    // Empty when the adapter offers no probe.
    std::optional<ProbeResult> check;
};

Outcome send_and_read(const platform::SceneBuilder& scene, ChatProgramAdapter& adapter)
{
    // Installs the scene anew for each call, so that two adapters compared with each other start
    // from the same state and the first one's messages do not show up in the second one's read.
    const auto desktop = install_with_clipboard(scene);
    Outcome run;
    ::testing::internal::CaptureStdout();
    // Two blocks, so that a profile sending block by block leaves a different journal from one
    // that joins them.
    EXPECT_TRUE(adapter.send_blocks({ make_text_block("您好"), make_text_block("请稍等") }));
    run.console = ::testing::internal::GetCapturedStdout();
    // Taken before the chat is read and the probe runs, so the journal holds the events of the
    // send alone.
    run.journal = journal_kinds(desktop->journal());
    run.read = adapter.read_chat_messages();
    if (adapter.probe())
        run.check = run_probe(adapter, false);
    return run;
}

// A scene of one client, on virtual time.
platform::SceneBuilder on_virtual_time(platform::SceneBuilder& (*add)(platform::SceneBuilder&))
{
    platform::SceneBuilder scene;
    // The add function changes the builder it is given by reference, so the reference it returns
    // can be ignored.
    add(scene.virtual_time());
    return scene;
}

TEST(ChatProgramAdapter, AProfileEntryDrivesAClientAsItsBuiltInProfileDoes)
{
    // The entries go through the same parser as a user's own file, so this also tests that the
    // format can express what the built-in profiles do.
    const std::vector<ChatProgramProfile> entries = parse_client_profiles(SERVED_AS_ENTRIES);
    const platform::SceneBuilder wework = on_virtual_time(add_wechat_work);
    const platform::SceneBuilder wechat = on_virtual_time(add_wechat);
    const platform::SceneBuilder kaiwo = on_virtual_time(add_kaiwo);
    const std::pair<const char*, platform::SceneBuilder> scenes[]
        = { { WECHAT_WORK_ID, wework }, { WECHAT_ID, wechat }, { KAIWO_ID, kaiwo } };
    for (const auto& [id, scene] : scenes) {
        SCOPED_TRACE(id);
        ChatProgramAdapter served(served_profile(id));
        const std::string wanted = id;  // clang 14 cannot capture a structured binding
        const auto entry = std::find_if(entries.begin(), entries.end(),
            [&wanted](const ChatProgramProfile& p) { return p.id == wanted; });
        ASSERT_NE(entry, entries.end());
        ChatProgramAdapter added(*entry);
        // The built-in profile sets the expectation, so a change in its behaviour makes this test
        // fail until the entry above is able to follow it.
        const Outcome expected = send_and_read(scene, served);
        const Outcome run = send_and_read(scene, added);
        EXPECT_EQ(run.journal, expected.journal);
        EXPECT_EQ(run.console, expected.console);
        EXPECT_EQ(run.read, expected.read);
        // Two empty reads would be equal as well, so the comparison above proves something only if
        // messages were read.
        EXPECT_FALSE(run.read.empty());
        if (run.check) {
            EXPECT_EQ(run.check->status, STATUS_OK);
            // value() throws when the built-in run had no check, so a probe on the added side
            // alone fails the test too.
            EXPECT_EQ(run.check->detail, expected.check.value().detail);
        }
    }
}

// One string serves as id, name and process name. The input focus is left at its default, which
// the cases below exercise as the clicked kind: the check looks for a window there, not for an
// input.
ChatProgramProfile clicked_profile(const std::string& process)
{
    ChatProgramProfile profile;
    profile.id = process;
    profile.name = process;
    profile.process_names = { process };
    return profile;
}

// The status check goes as far as the program lets it, and acts on nothing on the way.
TEST(ChatProgramAdapter, TheStatusCheckReachesTheWindowAndInputWithoutTouchingThem)
{
    using Fault = platform::DesktopFault::Kind;
    // A verified profile is content with a running, responsive program, as the WeChat case below
    // shows. Clearing the flag makes the check go on and look for the input.
    ChatProgramProfile unverified_kaiwo = served_profile(KAIWO_ID);
    unverified_kaiwo.verified = false;
    // Searches for an input through accessibility in a program that shows nothing but windows
    // there, which has to end in NoInput.
    ChatProgramProfile tree_of_wechat = work_profile();
    tree_of_wechat.process_names = { "微信" };
    // Builds a program with process id 700 and a single window. The frame is a parameter because a
    // window of zero size has to count as no window.
    const auto chatter_with = [](platform::RectF frame) {
        platform::SceneBuilder scene;
        scene.virtual_time().app("chatter", "org.chatter", 700).window(7001, "chatter", frame);
        return scene;
    };
    const platform::SceneBuilder chatter = chatter_with({ 0, 0, 800, 600 });
    const platform::SceneBuilder hidden = chatter_with({ 0, 0, 0, 0 });
    const platform::SceneBuilder wework = on_virtual_time(add_wechat_work);
    const platform::SceneBuilder wechat = on_virtual_time(add_wechat);
    const platform::SceneBuilder kaiwo = on_virtual_time(add_kaiwo);
    // The cases follow the check from its first obstacle to its last: not running, not responding,
    // no window, no input, reached. A hung program is reported as such for verified and unverified
    // profiles alike.
    const struct {
        const char* name;
        platform::SceneBuilder scene;
        ChatProgramProfile profile;
        // The process id to hang before the check, if any; it must belong to a program of the
        // scene.
        std::optional<std::int64_t> hung;
        Reach reach;
    } cases[] = {
        { "clicked, its window there", chatter, clicked_profile("chatter"), std::nullopt, Reach::Reached },
        { "clicked, no window of any size", hidden, clicked_profile("chatter"), std::nullopt,
            Reach::NoWindow },
        { "clicked, hung", chatter, clicked_profile("chatter"), 700, Reach::NotResponding },
        { "not running", chatter, clicked_profile("hexchat"), std::nullopt, Reach::NotRunning },
        { "lowest input found", wework, work_profile(), std::nullopt, Reach::Reached },
        { "a tree of windows only", wechat, tree_of_wechat, std::nullopt, Reach::NoInput },
        { "shallowest input found", kaiwo, unverified_kaiwo, std::nullopt, Reach::Reached },
        { "verified: running is enough", wechat, served_profile(WECHAT_ID), std::nullopt, Reach::Running },
        { "verified, hung", wework, served_profile(WECHAT_WORK_ID), WEWORK_PID, Reach::NotResponding },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = c.scene.install();
        if (c.hung)
            desktop->play_fault({ Fault::Hang, *c.hung });
        // Cleared after the fault is played, so that what remains in the journal comes from
        // reach().
        desktop->clear_journal();
        ChatProgramAdapter adapter(c.profile);
        EXPECT_EQ(adapter.reach(), c.reach);
        // An empty journal means no click, key or clipboard event: the check may run while the
        // agent is working in another window.
        EXPECT_EQ(journal_kinds(desktop->journal()), std::vector<std::string> {});
    }
}

// A recognizer that reads nothing and says why fails the read with its sentence; one that read
// lines despite an error keeps them.
TEST(ChatProgramAdapter, ARecognitionThatReadsNothingSaysWhy)
{
    const std::string missing
        = "文字识别不可用：缺少 tesseract 语言包 chi_sim（请安装 tesseract-ocr-chi-sim）";
    platform::SceneBuilder chatter;
    chatter.virtual_time()
        .app("chatter", "org.chatter", 700)
        .window(7001, "chatter", { 0, 0, 800, 600 })
        .set("/text_recognition/error", missing)
        .install();
    ChatProgramAdapter adapter(clicked_profile("chatter"));
    // The chatter scene supplies no recognised lines, so the error is all there is and becomes the
    // message of the exception.
    EXPECT_EQ(raised_message([&] { adapter.read_chat_messages(); }), missing);

    platform::SceneBuilder wechat = on_virtual_time(add_wechat);
    // The WeChat scene does have lines to recognise. The same error must not discard them.
    wechat.set("/text_recognition/error", missing).install();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ChatProgramAdapter(served_profile(WECHAT_ID)).read_chat_messages().empty());
    // The whole of stderr is compared, so the error has to be reported there exactly once although
    // the read succeeds.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Vision OCR error: " + missing + "\n");
}

}  // namespace
}  // namespace quillet::im
