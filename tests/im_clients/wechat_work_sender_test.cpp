// The WeChat Work sender on the simulated desktop: each send's events in order and spaced by the
// fixed waits, the message read back, the console lines, the clipboard put back, and the
// failures (blank text, client not running, no chat selected, pictures missing or unreadable).
#include "im_clients/send/wechat_work_sender.h"

#include <fstream>

#include <gtest/gtest.h>

#include "../im_clients/client_scenes.h"
#include "../im_clients/wx_support.h"
#include "input/input_primitives.h"
#include "picture/blocks_image.h"

namespace quillet::im {
namespace {

using im::journal_kinds;
using im::WEWORK_PID;
using platform::SceneBuilder;

// One expected journal entry, matched by its position in the list. The detail is a subset: a key
// that the journal records but the step leaves out is not compared, so a step names just what its
// test depends on.
struct Step {
    double time;
    const char* kind;
    Json detail;  // the keys to compare; null compares the kind and time alone
};

void expect_steps(const std::vector<platform::JournalEntry>& journal, const std::vector<Step>& steps)
{
    // Asserted, not just expected: the loop below indexes the journal by the steps, and a shorter
    // journal would be read past its end.
    ASSERT_EQ(journal_kinds(journal).size(), steps.size()) << Json(journal_kinds(journal)).dump();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Virtual times are sums of small waits in floating point, so 0.1 + 0.05 + 0.05 need not
        // equal 0.2 exactly. The tolerance is far below the shortest gap in the tables, 0.05 s.
        EXPECT_NEAR(journal[i].time, steps[i].time, 1e-9);
        EXPECT_EQ(journal[i].kind, steps[i].kind);
        if (steps[i].detail.is_null())
            continue;
        for (const auto& [key, value] : steps[i].detail.items())
            EXPECT_EQ(journal[i].detail[key], value) << key;
    }
}

const Json TEXT_TYPE = { { "type", "public.utf8-plain-text" } };

// Leaves the scene to each test, since some need a client that is absent or has no chat open.
class WechatWorkSender : public ::testing::Test {
protected:
    // WeChat Work with its chat open, and the user's own text on the clipboard.
    std::shared_ptr<platform::SimulatedDesktop> open_chat(bool in_front = false)
    {
        SceneBuilder scene;
        im::add_wechat_work(scene.virtual_time());
        if (in_front)
            scene.frontmost("企业微信");
        auto desktop = scene.install();
        // Filled after the install, so that it is this desktop's clipboard that holds the text.
        // The journal is cleared last, which keeps the set-up out of the events a test compares.
        input::set_clipboard("用户自己复制的内容");
        desktop->clear_journal();
        return desktop;
    }

    // Takes raw bytes so that broken pictures can be written too. The stream is a temporary,
    // flushed and closed at the end of its statement, before a sender opens the path.
    std::string write_file(const std::string& name, const QByteArray& bytes) const
    {
        const std::filesystem::path path = temp.root() / name;
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path.string();
    }

    im::PrivateTemp temp;
};

// The times add up as 0.1 s after activation, 0.1 s for each of the two key presses (half of it
// with the key down) and 0.1 s of delay, so Return falls at 0.4. The user's clipboard is put back
// at that same instant, after the delivery.
TEST_F(WechatWorkSender, ATextGoesInByPasteAndReturnAndTheClipboardComesBack)
{
    const auto desktop = open_chat();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(send_message("您好，已为您登记"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[成功] 消息已发送: 您好，已为您登记\n");

    // Select-all precedes the paste, so what the input held is replaced and not added to. The last
    // clear and write are the restore; before the paste they would put the user's own text into
    // the chat.
    expect_steps(desktop->journal(),
        {
            { 0.0, "activate", { { "app", "企业微信" }, { "ok", true } } },
            { 0.1, "focus", { { "app", "企业微信" }, { "role", "AXTextArea" }, { "by", "accessibility" } } },
            { 0.1, "pasteboard_clear", nullptr },
            { 0.1, "pasteboard_write",
                { { "text", "您好，已为您登记" }, { "type", "public.utf8-plain-text" } } },
            { 0.1, "key", { { "key", "A" }, { "down", true }, { "modifiers", { "primary" } } } },
            { 0.15, "key", { { "key", "A" }, { "down", false } } },
            { 0.2, "key", { { "key", "V" }, { "down", true }, { "target", "企业微信" } } },
            { 0.2, "paste", { { "text", "您好，已为您登记" }, { "replaced", true } } },
            { 0.25, "key", { { "key", "V" }, { "down", false } } },
            { 0.4, "return", { { "process", "企业微信" } } },
            { 0.4, "deliver", { { "app", "企业微信" }, { "text", "您好，已为您登记" } } },
            { 0.4, "pasteboard_clear", nullptr },
            { 0.4, "pasteboard_write", { { "text", "用户自己复制的内容" } } },
        });
    const std::vector<ChatMessage> expected
        = { { "你好", "10:30", std::nullopt }, { "您好，已为您登记", "10:46", std::nullopt } };
    EXPECT_EQ(read_chat_messages(), expected);
    EXPECT_EQ(input::get_clipboard(), "用户自己复制的内容");
}

// Blankness is judged by what trimming leaves, yet the text itself goes out with its spaces and
// line break. The explicit delay of 0.25 s takes the place of the usual 0.1 s before Return, so
// the first and last events lie 0.45 s apart.
TEST_F(WechatWorkSender, AnEmptyClipboardIsLeftEmptyAndTheTextIsPastedUntrimmed)
{
    const auto desktop = open_chat(true);
    input::set_clipboard("");
    EXPECT_TRUE(send_message("  第一行\n第二行  ", false, 0.25));
    const auto journal = desktop->journal();
    EXPECT_EQ(journal_kinds(journal).front(), "pasteboard_clear");  // no activation asked for
    EXPECT_EQ(desktop->chat_messages(WEWORK_PID).back().text, "  第一行\n第二行  ");
    // Two key presses (select, paste), then the delay.
    EXPECT_NEAR(journal.back().time - journal.front().time, 0.2 + 0.25, 1e-9);
    EXPECT_EQ(input::get_clipboard(), "");
}

// Blank text gives a warning and false, not an exception, and is turned down before the client is
// activated.
TEST_F(WechatWorkSender, BlankTextIsNotSent)
{
    const auto desktop = open_chat();
    // The last input starts with the ideographic space U+3000, which a trim of ASCII white space
    // alone would leave standing and so send.
    for (const char* blank : { "", "   ", "\u3000\n\t" }) {
        SCOPED_TRACE(blank);
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(send_message(blank));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[警告] 消息内容为空，跳过发送\n");
    }
    EXPECT_TRUE(desktop->journal().empty());
}

TEST_F(WechatWorkSender, TheConsoleShowsFiftyCharactersOfALongerText)
{
    open_chat();
    // Alternates a character of three UTF-8 bytes with one of a single byte, so that counting
    // bytes shows up: 50 characters take 100 bytes, and a cut at byte 50 would fall inside the
    // thirteenth 字, as 12 pairs are 48 bytes.
    const auto mixed = [](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += i % 2 == 0 ? "字" : "a";
        return text;
    };
    // 50 is the longest text shown whole and 51 the shortest to be cut. The pattern starts the
    // same at every length, so the first 50 characters of a longer text equal mixed(50).
    for (const std::size_t length : { 50, 51, 60 }) {
        SCOPED_TRACE(length);
        ::testing::internal::CaptureStdout();
        send_message(mixed(length));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[成功] 消息已发送: " + mixed(50) + (length > 50 ? "..." : "") + "\n");
    }
}

TEST_F(WechatWorkSender, AClientThatIsNotRunningGetsNothing)
{
    const auto desktop = SceneBuilder().virtual_time().app("访达", "com.apple.finder", 380).install();
    // The picture does exist, so the false comes from the absent client; a missing file is
    // reported by an exception.
    const std::string picture = write_file("photo.png", im::photo_png(40, 30));
    const struct {
        const char* name;
        std::function<bool()> send;
    } cases[] = {
        { "text", [] { return send_message("你好"); } },
        { "picture", [&] { return send_image(picture); } },
        { "activation", [] { return activate_wx(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(c.send());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[错误] 企业微信未运行\n");
    }
    EXPECT_FALSE(is_wx_running());
    EXPECT_TRUE(read_chat_messages().empty());
    EXPECT_TRUE(desktop->journal().empty());
}

// Activation comes first and the search for the input second, so one activate event is all that is
// left when the search fails. The clipboard is written after both.
TEST_F(WechatWorkSender, NoChatSelectedRaisesAfterActivatingAndTouchesNoClipboard)
{
    SceneBuilder scene;
    im::add_wechat_work_without_chat(scene.virtual_time());
    const auto desktop = scene.install();
    const std::string picture = write_file("photo.png", im::photo_png(40, 30));
    const struct {
        const char* name;
        std::function<void()> send;
    } cases[] = {
        { "text", [] { send_message("你好"); } },
        { "picture", [&] { send_image(picture); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->clear_journal();
        try {
            c.send();
            ADD_FAILURE() << "expected NoChatWindowError";
        } catch (const NoChatWindowError& error) {
            EXPECT_STREQ(error.what(), "请先在企业微信中选中聊天窗口");
        }
        EXPECT_EQ(journal_kinds(desktop->journal()), std::vector<std::string> { "activate" });
    }
    // On its own the focus call reports a missing input by an empty optional; the exception comes
    // from the senders.
    EXPECT_FALSE(focus_chat_input().has_value());
    EXPECT_TRUE(read_chat_messages().empty());
}

// Where the input is not where it was expected, or the paste lands elsewhere, nothing reads as
// sent: no Return goes out, nothing is delivered and the agent's clipboard comes back.
TEST_F(WechatWorkSender, NothingGoesOutUnlessTheInputTakesThePaste)
{
    using B = SceneBuilder;
    const Json input = { { "role", "AXTextArea" }, { "input", true } };
    Json disabled_input = input;
    disabled_input["enabled"] = false;
    // Starts from the scene without a chat and gives it a window tree of its own. The builder is
    // returned by value, since the local one ends with the call.
    const auto reshaped = [](const Json& tree) {
        SceneBuilder scene;
        im::add_wechat_work_without_chat(scene.virtual_time()).window_tree(tree).chat("张三");
        return scene;
    };
    SceneBuilder other_app_in_front;
    im::add_wechat_work(other_app_in_front.virtual_time())
        .app("备忘录", "com.apple.Notes", 77)
        .window(7001, "备忘录", { 0, 0, 400, 300 })
        .frontmost("备忘录");
    // Each case states how far the send gets: with activation asked for, activate is the one
    // event; without it the journal is empty. nest(n) under the window puts its node at depth n +
    // 1, so the two inputs here sit at 12 and 7.
    const struct {
        const char* name;
        SceneBuilder scene;
        bool auto_activate;
        std::string error;
        std::vector<std::string> journal;
    } cases[] = {
        // The history's read-only text area at depth 8 is the shallowest; the input lies deeper
        // than the search reaches.
        { "read-only text area found first",
            reshaped(
                B::node("AXWindow", { B::nest(7, B::valued("AXTextArea", "你好")), B::nest(11, input) })),
            true, "企业微信找到的输入框不可输入（只读或已停用），消息未发送", { "activate" } },
        { "disabled input", reshaped(B::node("AXWindow", { B::nest(6, disabled_input) })), true,
            "企业微信找到的输入框不可输入（只读或已停用），消息未发送", { "activate" } },
        // Not activated, and another application in front: nothing is focused or pasted.
        { "another application in front", other_app_in_front, false,
            "另一个窗口取得了焦点，企业微信的消息未发送", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = c.scene.install();
        input::set_clipboard("用户自己复制的内容");
        desktop->clear_journal();
        const std::size_t messages = desktop->chat_messages(WEWORK_PID).size();
        ::testing::internal::CaptureStdout();
        try {
            send_message("您好，已为您登记", c.auto_activate);
            ADD_FAILURE() << "expected an error";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), c.error);
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(journal_kinds(desktop->journal()), c.journal);
        EXPECT_EQ(desktop->chat_messages(WEWORK_PID).size(), messages);
        EXPECT_EQ(input::get_clipboard(), "用户自己复制的内容");
    }
}

// A picture gets more time than text: 0.1 s after the clipboard is written, 0.5 s between paste
// and Return, and 0.2 s before the user's text is put back. Return therefore falls at 0.1 + 0.1 +
// 0.2 + 0.5 = 0.9 and the restore at 1.1.
TEST_F(WechatWorkSender, APictureGoesOnTheClipboardAsPngAndTheTextComesBack)
{
    const auto desktop = open_chat();
    const std::string picture = write_file("photo.png", im::photo_png(400, 300));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(send_image(picture));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[成功] 图片已发送: photo.png\n");

    const Json png_picture = { { "type", "public.png" }, { "width", 400 }, { "height", 300 } };
    expect_steps(desktop->journal(),
        {
            { 0.0, "activate", { { "app", "企业微信" } } },
            { 0.1, "focus", { { "role", "AXTextArea" } } },
            { 0.1, "pasteboard_clear", nullptr },
            { 0.1, "pasteboard_write", png_picture },
            { 0.2, "key", { { "key", "A" }, { "down", true } } },
            { 0.25, "key", { { "key", "A" }, { "down", false } } },
            { 0.3, "key", { { "key", "V" }, { "down", true } } },
            { 0.3, "paste", nullptr },
            { 0.35, "key", { { "key", "V" }, { "down", false } } },
            { 0.9, "return", { { "process", "企业微信" } } },
            { 0.9, "deliver", nullptr },
            { 1.1, "pasteboard_clear", nullptr },
            { 1.1, "pasteboard_write", { { "text", "用户自己复制的内容" } } },
        });
    const auto journal = desktop->journal();
    // Index 10 is the deliver step, whose detail is left null in the table above.
    EXPECT_EQ(journal[10].detail["picture"]["width"], 400);
    const platform::SceneMessage delivered = desktop->chat_messages(WEWORK_PID).back();
    EXPECT_TRUE(delivered.picture);
    EXPECT_TRUE(delivered.own);
    EXPECT_EQ(input::get_clipboard(), "用户自己复制的内容");
}

// The path is expanded and the file looked for before activation, so the journal stays empty. The
// message carries the expanded path, and for an empty path nothing after the colon.
TEST_F(WechatWorkSender, AMissingPictureFailsBeforeAnythingIsTouched)
{
    const auto desktop = open_chat();
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        { "~/没有这张图.png", "图片不存在: " + expand_user("~/没有这张图.png") },
        { (temp.root() / "gone.png").string(), "图片不存在: " + (temp.root() / "gone.png").string() },
        { "", "图片不存在: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            send_image(c.path);
            ADD_FAILURE() << "expected ImageNotFoundError";
        } catch (const picture::ImageNotFoundError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    EXPECT_TRUE(desktop->journal().empty());
}

// Decoding comes later than the check that the file exists: by then the client is activated and
// its input focused. The clipboard is written only with a decoded picture, so the user's text
// needs no restoring.
TEST_F(WechatWorkSender, APictureThatCannotBeDecodedLeavesTheClipboardAlone)
{
    const auto desktop = open_chat();
    const QByteArray png = im::photo_png(64, 64);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "not_a_picture.png", QByteArray("这不是图片") },
        { "truncated.png", png.left(png.size() / 2) },
        { "enormous.png", im::enormous_png() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_file(c.name, c.bytes);
        desktop->clear_journal();
        try {
            send_image(path);
            ADD_FAILURE() << "expected ImageLoadError";
        } catch (const picture::ImageLoadError& error) {
            EXPECT_EQ(error.what(), "无法加载图片: " + path);
        }
        EXPECT_EQ(journal_kinds(desktop->journal()), (std::vector<std::string> { "activate", "focus" }));
    }
    EXPECT_EQ(input::get_clipboard(), "用户自己复制的内容");
}

// Blocks with nothing to send are passed over without a pause and without making the result false.
// Unlike send_message, this path trims each text. The clock ends at 0.6 + 0.5 + 1.2 + 0.3 = 2.6 s,
// which includes a pause after the last block.
TEST_F(WechatWorkSender, BlocksGoOutOneByOneAndTheClientIsActivatedOnce)
{
    const auto desktop = open_chat();
    const std::string picture = write_file("photo.png", im::photo_png(40, 30));
    // The path exists, so it is the type that gets this block skipped.
    Block unknown = { { "type", "video" }, { "path", picture } };
    EXPECT_TRUE(send_blocks({ make_text_block("  第一条  "), make_text_block(" \u3000"), make_image_block(""),
        unknown, make_text_block("第二条"), make_image_block(picture) }));

    const auto journal = desktop->journal();
    std::vector<std::string> delivered;
    for (const auto& entry : journal) {
        if (entry.kind == "deliver")
            delivered.push_back(
                entry.detail.contains("text") ? entry.detail["text"].get<std::string>() : "picture");
    }
    EXPECT_EQ(delivered, (std::vector<std::string> { "第一条", "第二条", "picture" }));
    EXPECT_EQ(im::count_kind(journal, "activate"), 1u);
    EXPECT_EQ(journal.front().kind, "activate");
    // Each block's own waits and then the pause of 0.3 s: activation, key hold and paste delay for
    // the first text; key hold and delay for the second; the picture's four waits; and before
    // each paste the 0.1 s of selecting the input's content.
    EXPECT_NEAR(desktop->clock(),
        (0.1 + 0.1 + 0.1 + 0.3) + (0.1 + 0.1 + 0.3) + (0.1 + 0.1 + 0.5 + 0.2 + 0.3) + 3 * 0.1, 1e-9);
    // An empty list is a success here; the adapter's send_blocks answers false to the same list.
    EXPECT_TRUE(send_blocks({}));
}

// The error line stands once in the output, which shows that the second block was not tried after
// the first came back false.
TEST_F(WechatWorkSender, BlocksStopAtTheFirstThatCannotBeAttempted)
{
    const auto desktop = SceneBuilder().virtual_time().app("访达", "com.apple.finder", 380).install();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(send_blocks({ make_text_block("一"), make_text_block("二") }));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[错误] 企业微信未运行\n");
}

// Text alone is trimmed, freed of blank blocks and joined by line breaks into one message. A
// picture among the blocks changes the route: text and picture are drawn onto one image, and
// nothing is sent as text.
TEST_F(WechatWorkSender, AsOneMessageTextIsJoinedAndAPictureTakesEverything)
{
    const auto desktop = open_chat();
    EXPECT_TRUE(
        send_blocks_single({ make_text_block(" 您好 "), make_text_block("\n"), make_text_block("请查收") }));
    EXPECT_EQ(desktop->chat_messages(WEWORK_PID).back().text, "您好\n请查收");

    const std::string picture = write_file("photo.png", im::photo_png(400, 300));
    desktop->clear_journal();
    EXPECT_TRUE(send_blocks_single({ make_text_block("如图"), make_image_block(picture) }));
    const auto journal = desktop->journal();
    ASSERT_EQ(im::count_kind(journal, "deliver"), 1u);
    // Deliver is third from the end, because restoring the user's text adds a clear and a write
    // after it.
    const Json& delivered = journal[journal.size() - 3].detail;
    EXPECT_EQ(delivered["picture"]["width"], 900);  // composed: text above the photo
    EXPECT_GT(delivered["picture"]["height"], 300 + 56);
    EXPECT_TRUE(temp.leftover_pictures().empty());

    desktop->clear_journal();
    EXPECT_TRUE(send_blocks_single({ make_text_block("  "), Block { { "type", "note" } } }));
    EXPECT_TRUE(desktop->journal().empty());
}

// The image is composed before the send is tried, so both ways out of a failed send, the exception
// and the plain false, have to delete it.
TEST_F(WechatWorkSender, TheComposedPictureIsDeletedAlsoWhenSendingFails)
{
    SceneBuilder scene;
    im::add_wechat_work_without_chat(scene.virtual_time());
    scene.install();
    EXPECT_THROW(send_blocks_as_image({ make_text_block("没有选中聊天") }), NoChatWindowError);
    EXPECT_TRUE(temp.leftover_pictures().empty());

    platform::SceneBuilder().virtual_time().install();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(send_blocks_as_image({ make_text_block("客户端没有运行") }));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(temp.leftover_pictures().empty());
}

TEST_F(WechatWorkSender, ThePlainTextFormKeepsTheNonBlankTextBlocks)
{
    const struct {
        const char* name;
        BlockList blocks;
        std::string text;
    } cases[] = {
        { "empty", {}, "" },
        { "trimmed and joined", { make_text_block(" a "), make_text_block("\u3000b\n") }, "a\nb" },
        { "blanks and pictures left out",
            { make_text_block(" "), make_image_block("x.png"), make_text_block("c") }, "c" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocks_plain_text(c.blocks), c.text);
    }
}

}  // namespace
}  // namespace quillet::im
