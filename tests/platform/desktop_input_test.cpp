/*
 * Checks how the simulated desktop takes keys, clicks, clipboard data and Return, and what it
 * reports afterwards. The usual path is that text or a picture goes on the pasteboard, Primary+V
 * carries it into the focused input of the client in front, and send_return turns that input into
 * a chat message. Results are read back through the accessibility tree, the chat messages, the
 * client window views and the journal. Activation and focus have to come before the paste, because
 * the input stays empty without them. The tables of cases build a fresh desktop for each case, so
 * that no draft or journal entry carries over.
 */
#include <functional>
#include <thread>

#include <QBuffer>
#include <gtest/gtest.h>

#include "platform/sim/scene/scene_builder.h"
#include "support/temp_home.h"
#include "tree_walk.h"

namespace quillet::platform {
namespace {

const std::string WEWORK = "企业微信";

// The tests count on these details: WeWork (4101) starts behind with one message from 10:30,
// WeChat (300) starts in front with an empty chat, and WeWork's clock stands at 10:46. A chat of
// size 1 for 4101 therefore means that nothing was sent.
SceneBuilder two_clients()
{
    SceneBuilder scene;
    // With virtual time the journal's clock moves only through sleep_seconds, so tests that never
    // sleep can compare whole entries against time 0.
    scene.virtual_time()
        .app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", { 120, 80, 900, 700 })
        .chat("张三")
        .message("张三", "10:30", "你好")
        .set("@/chat/now", "10:46")
        .app("微信", "com.tencent.xinWeChat", 300)
        .process_name("WeChat")
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 })
        .chat("李四")
        .frontmost("微信");
    return scene;
}

QByteArray png_of(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so the fill is what makes the encoded bytes the same
    // on each run.
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class DesktopInput : public ::testing::Test {
protected:
    // Table-driven tests call this again for each case, to drop the previous desktop with its
    // focus, input and journal.
    void SetUp() override { desktop = two_clients().desktop(); }

    // Takes the first text area of the client's first window. Chat messages appear as text areas
    // too, but the input precedes them in the walk, so index 0 is the input. at() throws if the
    // window or the text area is missing.
    AXElement wework_input()
    {
        const AXElement window
            = elements_of(*desktop, desktop->create_application_element(4101), AX_WINDOWS).at(0);
        return with_role(walk(*desktop, window), "AXTextArea").at(0).element;
    }
    // Focus is set through the accessibility attribute and does not bring the client to the front;
    // a paste needs activate_application as well.
    void focus_wework() { desktop->set_attribute_value(wework_input(), AX_FOCUSED, true); }
    void copy(const std::string& text)
    {
        // Setting a type adds to what the pasteboard holds, so without the clear a picture or HTML
        // from an earlier step would stay beside the text.
        desktop->pasteboard_clear();
        desktop->pasteboard_set_string(text, PASTEBOARD_TYPE_STRING);
    }
    // One press is a key-down and a key-up, which the journal records as two entries, yet the text
    // is pasted once.
    void primary_v(Modifiers modifiers = Modifier::Primary)
    {
        desktop->post_key_event(Key::V, true, modifiers);
        desktop->post_key_event(Key::V, false, modifiers);
    }
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const JournalEntry& entry : desktop->journal())
            out.push_back(entry.kind);
        return out;
    }

    std::shared_ptr<SimulatedDesktop> desktop;
};

TEST_F(DesktopInput, PrimaryVPastesOnlyIntoTheFocusedInputOfTheFrontmostApplication)
{
    struct Case {
        const char* name;
        bool activate;
        bool focus;
        Modifiers modifiers;
        bool trusted;
        const char* input;
    };
    // The first case meets all conditions and each later one takes away exactly one, so a failure
    // points at the condition that is not honoured.
    const Case cases[] = {
        { "everything in place", true, true, Modifier::Primary, true, "你好" },
        { "client behind another application", false, true, Modifier::Primary, true, "" },
        { "input not focused", true, false, Modifier::Primary, true, "" },
        { "V without Primary", true, true, {}, true, "" },
        { "events without the Accessibility permission", true, true, Modifier::Primary, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.activate)
            desktop->activate_application(4101);
        if (c.focus)
            focus_wework();
        // Changed only after the focus is set, so that the last case withholds the permission from
        // the key events and not from the focus step.
        desktop->set_accessibility_trusted(c.trusted);
        copy("你好");
        primary_v(c.modifiers);
        EXPECT_EQ(desktop->input_value(4101), c.input);
    }
}

TEST_F(DesktopInput, ReturnSendsTheInputAsAMessageThatTheTreeShows)
{
    desktop->activate_application(4101);
    focus_wework();
    copy("第一段");
    // Two pastes append to the input rather than replace it, and Return then sends one message
    // with the text twice.
    primary_v();
    primary_v();
    EXPECT_TRUE(desktop->send_return(WEWORK));

    const auto chat = desktop->chat_messages(4101);
    // Index 0 is the scene's own message and index 1 the sent one; the assertion stops the test
    // before a shorter list is indexed.
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[1].text, "第一段第一段");
    EXPECT_TRUE(chat[1].own);
    // The sent message is stamped with the scene's "now", 10:46, not with the time of the machine.
    EXPECT_EQ(chat[1].time, "10:46");
    EXPECT_EQ(desktop->input_value(4101), "");
    const AXElement window
        = elements_of(*desktop, desktop->create_application_element(4101), AX_WINDOWS).at(0);
    // The emptied input comes first, then the messages from oldest to newest, so the sent text is
    // last.
    EXPECT_EQ(values(with_role(walk(*desktop, window), "AXTextArea")),
        (std::vector<std::string> { "", "你好", "第一段第一段" }));
    const JournalEntry delivered = desktop->journal().back();
    EXPECT_EQ(delivered.kind, "deliver");
    EXPECT_EQ(delivered.detail, (Json { { "app", "企业微信" }, { "text", "第一段第一段" } }));
}

// Return goes only into the named program while it owns the active window, and only what its
// input holds goes out.
TEST_F(DesktopInput, ReturnSendsNothingWithoutSomethingToSendOrToTheWrongProgram)
{
    struct Case {
        const char* name;
        std::string process;
        const char* input;
        bool front_again;  // WeChat Work in front once more before Return
        // What send_return is to give. It is true for an empty or blank input too: the named
        // program is in front, although no message comes out of it.
        bool delivered;
    };
    // A newline with an ideographic space (U+3000) counts as blank. "企业" is only the start of
    // "企业微信", so it shows that the whole process name has to match.
    const Case cases[] = {
        { "empty input", WEWORK, "", true, true },
        { "blank input", WEWORK, " \n\u3000", true, true },
        { "process not running", "凯沃", "草稿", true, false },
        { "another program in front", WEWORK, "草稿", false, false },
        { "the name of the program in front, but a prefix of it", "企业", "草稿", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        desktop->activate_application(4101);
        focus_wework();
        copy(c.input);
        primary_v();
        if (!c.front_again)
            desktop->activate_application(300);
        EXPECT_EQ(desktop->send_return(c.process), c.delivered);
        EXPECT_EQ(desktop->chat_messages(4101).size(), 1u);
        // The attempt is journaled with the name that was asked for, even when it is refused, and
        // no "deliver" entry follows it.
        EXPECT_EQ(desktop->journal().back(), (JournalEntry { 0, "return", { { "process", c.process } } }));
        // An unsent draft stays in the input unchanged, blanks included.
        EXPECT_EQ(desktop->input_value(4101), c.input);
    }
}

TEST_F(DesktopInput, PicturesArePastedFromPngOnly)
{
    desktop->activate_application(4101);
    focus_wework();
    desktop->pasteboard_clear();
    // An image written this way offers no PNG data that the input accepts, so the paste adds
    // nothing and the pasteboard has no text either.
    desktop->pasteboard_write_image(QImage(4, 4, QImage::Format_RGB32));
    primary_v();
    EXPECT_EQ(desktop->input_value(4101), "");
    EXPECT_EQ(desktop->pasteboard_string(PASTEBOARD_TYPE_STRING), std::nullopt);

    const QByteArray png = png_of(30, 20);
    desktop->pasteboard_clear();
    desktop->pasteboard_set_data(png, PASTEBOARD_TYPE_PNG);
    primary_v();
    // A picture takes one place in the input's text, shown as U+FFFC, the object replacement
    // character.
    EXPECT_EQ(desktop->input_value(4101), "\uFFFC");
    const ClientWindowView before = desktop->client_windows().front();
    ASSERT_EQ(before.input.size(), 1u);
    EXPECT_EQ(before.input.front().png, png);
    desktop->send_return(WEWORK);

    // The sent picture keeps its bytes, so that a window of the client can show it.
    ASSERT_TRUE(desktop->chat_messages(4101).back().picture);
    EXPECT_EQ(desktop->chat_messages(4101).back().picture_png, png);
    const Json picture = desktop->journal().back().detail["picture"];
    // "bytes" is the length of the encoded PNG, not a pixel count, while width and height are
    // those of the picture. A SHA-256 digest of 32 bytes makes 64 hexadecimal digits.
    EXPECT_EQ(picture["bytes"], png.size());
    EXPECT_EQ(picture["width"], 30);
    EXPECT_EQ(picture["height"], 20);
    EXPECT_EQ(picture["sha256"].get<std::string>().size(), 64u);
}

TEST_F(DesktopInput, ASnapshotPutsBackEveryFormatTheClipboardHeld)
{
    const QByteArray png = png_of(6, 4);
    desktop->pasteboard_clear();
    desktop->pasteboard_set_string("复制的文字", PASTEBOARD_TYPE_STRING);
    desktop->pasteboard_set_data(png, PASTEBOARD_TYPE_PNG);
    desktop->pasteboard_set_data("<b>粗体</b>", "public.html");
    // The snapshot is a copy: the copy() below replaces the pasteboard's contents but leaves held
    // as it was, ready to be restored.
    const PasteboardContents held = desktop->pasteboard_snapshot();
    const PasteboardContents expected { { { PASTEBOARD_TYPE_STRING, QByteArray("复制的文字") },
        { PASTEBOARD_TYPE_PNG, png }, { "public.html", QByteArray("<b>粗体</b>") } } };
    EXPECT_EQ(held, expected);

    copy("发出去的话术");
    desktop->pasteboard_restore(held);
    EXPECT_EQ(desktop->pasteboard_snapshot(), held);
    // Restoring is journaled as a single entry that lists the types in their held order, without
    // their data.
    EXPECT_EQ(desktop->journal().back(),
        (JournalEntry { 0, "pasteboard_restore",
            { { "types", { PASTEBOARD_TYPE_STRING, PASTEBOARD_TYPE_PNG, "public.html" } } } }));

    // Restoring empty contents clears the pasteboard instead of leaving the old data in place.
    desktop->pasteboard_restore({});
    EXPECT_EQ(desktop->pasteboard_snapshot(), PasteboardContents {});
    EXPECT_EQ(desktop->pasteboard_string(PASTEBOARD_TYPE_STRING), std::nullopt);
}

// The demo's windows repaint on these calls, so each change of what a client's window shows must
// be heard, once the lock is released (the listener may read the desktop), and reads never.
TEST_F(DesktopInput, ChangeListenersHearWhatTheWindowsShowAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool heard;
    };
    // The lambdas capture this and look up desktop when they are called, so they act on the
    // desktop that SetUp makes inside the loop, not on the one present when the table is built.
    const Case cases[] = {
        { "an activation", [this] { desktop->activate_application(4101); }, true },
        { "a paste", [this] { primary_v(); }, true },
        { "Return", [this] { desktop->send_return(WEWORK); }, true },
        { "a customer's message",
            [this] {
                SceneMessage said;
                said.text = "在吗";
                desktop->receive_message(4101, said);
                ;
            },
            true },
        { "a window moved",
            [this] {
                desktop->set_window_bounds(5101, { 0, 0, 800, 600 });
            },
            true },
        { "a window hidden", [this] { desktop->set_window_on_screen(5101, false); }, true },
        { "a title bar drag",
            [this] {
                // The window's top edge is at 80, so a press at 100 lands on the title bar, 20
                // points down.
                desktop->user_mouse(MouseEventType::LeftMouseDown, { 300, 100 });
                desktop->user_mouse(MouseEventType::LeftMouseDragged, { 320, 130 });
            },
            true },
        { "a chat read",
            [this] {
                walk(*desktop, desktop->create_application_element(4101));
                desktop->capture_window(5101);
            },
            false },
        { "a pasteboard write", [this] { copy("别的"); }, false },
        { "a focus", [this] { focus_wework(); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The client is in front with a draft in its input before the listener is added, so Return
        // has something to send and the preparation itself is not heard.
        desktop->activate_application(4101);
        focus_wework();
        copy("草稿");
        primary_v();
        std::vector<std::string> seen;
        // front() needs at least one client window. When 5101 is hidden, WeChat's 3001 is still on
        // screen, so the list is not empty.
        const std::uint64_t handle = desktop->add_change_listener(
            [this, &seen] { seen.push_back(desktop->client_windows().front().title); });
        c.act();
        EXPECT_EQ(seen.empty(), !c.heard);
        desktop->remove_change_listener(handle);
        // An activation is heard while a listener is registered, as the first case shows, so an
        // unchanged count proves the removal. The count of 1 also means one call per act, even for
        // a paste or a drag made of two events.
        desktop->activate_application(300);
        EXPECT_EQ(seen.size(), c.heard ? 1u : 0u) << "no call after removal";
    }
}

TEST_F(DesktopInput, ClientWindowsAreTheMainWindowsOnScreenFrontToBack)
{
    desktop->activate_application(4101);
    std::vector<std::int64_t> shown;
    for (const ClientWindowView& view : desktop->client_windows())
        shown.push_back(view.window);
    EXPECT_EQ(shown, (std::vector<std::int64_t> { 5101, 3001 }));
    // Copied out of the temporary list, so that the old activation count is still there to compare
    // after the next activation.
    const ClientWindowView front = desktop->client_windows().front();
    EXPECT_EQ(front.title, "企业微信");
    EXPECT_EQ(front.frame, (RectF { 120, 80, 900, 700 }));
    EXPECT_EQ(front.chat.messages.size(), 1u);
    // Each activation counts, also of the client already in front: it brings the window forward.
    desktop->activate_application(4101);
    EXPECT_EQ(desktop->client_windows().front().activations, front.activations + 1);

    desktop->set_window_on_screen(5101, false);
    // One window is hidden and the other goes with its program, so two different ways of leaving
    // the screen end in an empty list.
    desktop->terminate_application(300);
    EXPECT_TRUE(desktop->client_windows().empty());
}

TEST_F(DesktopInput, ReturnKnowsWechatByItsProcessName)
{
    // WeChat's window reaches down to 50 + 700 = 750, so this click is 50 points above its bottom
    // edge, inside the input area, and gives the input focus.
    desktop->post_mouse_event(MouseEventType::LeftMouseDown, { 550, 700 });
    desktop->post_mouse_event(MouseEventType::LeftMouseUp, { 550, 700 });
    EXPECT_EQ(desktop->frontmost_pid(), 300);
    copy("在的");
    primary_v();
    // The scene gives this program the process name "WeChat", so its shown name is refused. The
    // draft survives the refusal and goes out with the next call.
    EXPECT_FALSE(desktop->send_return("微信"));
    EXPECT_TRUE(desktop->chat_messages(300).empty());
    EXPECT_TRUE(desktop->send_return("WeChat"));
    ASSERT_EQ(desktop->chat_messages(300).size(), 1u);
    EXPECT_EQ(desktop->chat_messages(300)[0].text, "在的");
}

TEST_F(DesktopInput, AClickFocusesWechatsInputOnlyInsideTheInputArea)
{
    struct Case {
        const char* name;
        PointF point;
        bool focused;
    };
    const Case cases[] = {
        { "fifty points above the bottom edge", { 550, 700 }, true },
        { "in the message area", { 550, 400 }, false },
        { "in the conversation list", { 150, 700 }, false },
        { "on another window in front", { 550, 700 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = two_clients();
        // The extra window depends on this exact case name, so the two strings have to change
        // together. It spans 500 to 700 across and 650 to 750 down, which covers the click at
        // (550, 700).
        if (std::string(c.name) == "on another window in front")
            scene.app("访达", std::nullopt, 380)
                .window(210, "下载", { 500, 650, 200, 100 })
                .frontmost("访达");
        desktop = scene.desktop();
        desktop->post_mouse_event(MouseEventType::LeftMouseDown, c.point);
        desktop->post_mouse_event(MouseEventType::LeftMouseUp, c.point);
        copy("x");
        primary_v();
        EXPECT_EQ(desktop->input_value(300), c.focused ? "x" : "");
    }
}

TEST_F(DesktopInput, TheJournalKeepsOrderAndVirtualTime)
{
    const quillet::testing::TempHome home;
    const auto file = home.root() / "journal.jsonl";
    desktop = std::make_shared<SimulatedDesktop>(two_clients().build(), file);
    desktop->activate_application(4101);
    desktop->sleep_seconds(0.1);
    desktop->post_key_event(Key::V, true, Modifier::Primary);
    desktop->sleep_seconds(0.05);
    desktop->post_key_event(Key::V, false, Modifier::Primary);

    const auto journal = desktop->journal();
    // Five calls leave three entries: the activation and the two key events. Sleeping moves the
    // clock but is not journaled.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_DOUBLE_EQ(journal[0].time, 0);
    EXPECT_DOUBLE_EQ(journal[1].time, 0.1);
    // The clock stands at 0.1 + 0.05 here. Such sums need not equal 0.15 exactly in binary, hence
    // the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(journal[2].time, 0.15);
    EXPECT_EQ(journal[1].detail,
        (Json { { "key", "V" }, { "down", true }, { "modifiers", Json::array({ "primary" }) },
            { "target", "企业微信" } }));

    // The empty part after a final newline is dropped, leaving one JSON object per entry.
    const QStringList lines
        = QString::fromStdString(quillet::testing::slurp(file)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Json expected = { { "t", journal[static_cast<std::size_t>(i)].time },
            { "kind", journal[static_cast<std::size_t>(i)].kind } };
        // In the file the detail's keys stand beside "t" and "kind" rather than nested under a key
        // of their own.
        expected.update(journal[static_cast<std::size_t>(i)].detail);
        EXPECT_EQ(Json::parse(lines[i].toStdString()), expected);
    }
}

TEST_F(DesktopInput, PollingAndSendingFromTwoThreadsIsSafe)
{
    constexpr int SENDS = 40;
    std::thread sender([&] {
        desktop->activate_application(4101);
        focus_wework();
        for (int i = 0; i < SENDS; ++i) {
            copy("消息" + std::to_string(i));
            primary_v();
            desktop->send_return(WEWORK);
        }
    });
    // The interface thread's side: window rectangles polled while the sends run.
    bool windows_always_listed = true;
    do {
        // Both clients' windows have to be in each poll, whichever step of a send it falls
        // between.
        windows_always_listed = windows_always_listed && desktop->on_screen_windows().size() == 2;
        std::this_thread::yield();
    } while (desktop->chat_messages(4101).size() < SENDS + 1);
    // Joined before the last message is read; destroying a std::thread that is still joinable
    // would end the process. The loop above waits for 41 messages, the scene's one plus 40 sent,
    // numbered 0 to 39.
    sender.join();
    EXPECT_TRUE(windows_always_listed);
    EXPECT_EQ(desktop->chat_messages(4101).back().text, "消息39");
}

}  // namespace
}  // namespace quillet::platform
