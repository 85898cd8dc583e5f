#include <QBuffer>
#include <gtest/gtest.h>

#include "platform/sim/chat_layout.h"
#include "platform/sim/scene/scene_builder.h"
#include "platform/sim/window_painter.h"

namespace quillet::platform {
namespace {

// What the chat reader computes of an observation: top edge from the top, and centre.
struct Line {
    std::string text;
    // Fraction of the whole image width, with the conversation list included; panel_x() converts
    // it to the chat panel.
    double x_center = 0;
    double y_top = 0;
};

// The base request of the tests; the one about request settings copies it and changes a single
// field each time.
const TextRecognitionRequest ACCURATE_CHINESE { 2, RECOGNITION_LEVEL_ACCURATE,
    { "zh-Hans", "zh-Hant", "en-US" }, true, 0.005 };

// The first two messages share a time and the second has two lines, which the tests of stamps and
// line spacing need. Window 3002 belongs to the same application but shows no chat.
SceneBuilder wechat_chat(bool group)
{
    SceneBuilder scene;
    scene.screen(1440, 900, 2)
        .app("微信", "com.tencent.xinWeChat", 300)
        .process_name("WeChat")
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 })
        .window(3002, "图片", { 300, 300, 300, 300 })
        .chat("产品交流群")
        .message("测试员", "下午 3:05", "你好，请问这个型号还有货吗")
        .message(std::nullopt, "下午 3:05", "好的\n马上到", true)
        .message("测试员", "下午 3:07", "OK")
        .input("草稿")
        .set("@/chat/group", group)
        .set("@/chat/conversations", { "产品群", "李四" });
    return scene;
}

// Takes the first candidate of each observation as its text; at(0) throws if an observation has
// none.
std::vector<Line> lines_of(const TextRecognitionResult& result)
{
    std::vector<Line> lines;
    for (const TextObservation& observation : result.observations) {
        const RectF& box = observation.bounding_box;
        // Boxes count from the bottom left, so the top edge lies at y plus height and is
        // subtracted from 1: y 0.90 with height 0.04 gives 0.06.
        lines.push_back(
            { observation.candidates.at(0).string, box.x + box.width / 2, 1 - (box.y + box.height) });
    }
    return lines;
}

// Returns a reference into the given vector, so callers keep that vector in a local variable. If a
// text occurs more than once, the first observation wins. A missing text throws, which one test
// uses to prove that a message is out of view.
const Line& find(const std::vector<Line>& lines, const std::string& text)
{
    const auto it
        = std::find_if(lines.begin(), lines.end(), [&](const Line& line) { return line.text == text; });
    if (it == lines.end())
        throw std::runtime_error("no line " + text);
    return *it;
}

// The chat panel's x, as the reader re-expresses it after cutting off the left 40 %.
double panel_x(const Line& line)
{
    // A centre at 0.7 gives 0.5, the middle of the panel; a name in the conversation list, left of
    // 0.4, gives a negative number.
    return (line.x_center - 0.4) / 0.6;
}

TEST(WechatCapture, TheLayoutPutsEachKindOfTextWhereTheReaderLooks)
{
    const auto desktop = wechat_chat(false).desktop();
    const QImage image = desktop->capture_window(3001);
    // The window measures 900 by 700 points and the screen has a scale of 2, so the image has
    // twice as many pixels each way.
    EXPECT_EQ(image.size(), QSize(1800, 1400));
    const std::vector<Line> lines = lines_of(desktop->recognize_text(image, ACCURATE_CHINESE));

    EXPECT_LT(find(lines, "李四").x_center, 0.4);
    // The title must stay within the top 6 % and the draft within the bottom 7 %; the messages lie
    // between them.
    EXPECT_LE(find(lines, "产品交流群").y_top, 0.06);
    EXPECT_GE(find(lines, "草稿").y_top, 0.93);
    const Line& stamp = find(lines, "下午 3:05");
    // A time stamp is told from a message by its place: it sits around the middle, while the other
    // side's bubbles are centred in the left half and own ones in the right.
    EXPECT_GT(panel_x(stamp), 0.3);
    EXPECT_LT(panel_x(stamp), 0.7);
    EXPECT_LE(panel_x(find(lines, "你好，请问这个型号还有货吗")), 0.5);
    EXPECT_LE(panel_x(find(lines, "OK")), 0.5);
    const Line& first = find(lines, "好的");
    const Line& second = find(lines, "马上到");
    EXPECT_GT(panel_x(first), 0.5);
    EXPECT_GT(panel_x(second), 0.5);
    EXPECT_GT(second.y_top - first.y_top, 0);
    // Lines of one bubble are less than 0.04 apart and the next bubble starts at least 0.04
    // further down, so the gap alone shows where a message ends.
    EXPECT_LT(second.y_top - first.y_top, 0.04);
    EXPECT_GE(find(lines, "OK").y_top - second.y_top, 0.04);
    // Two messages carry this time, but the second one does not repeat the stamp.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const Line& line) { return line.text == "下午 3:05"; }),
        1);
}

TEST(WechatCapture, GroupNicknamesSitJustAboveAndLeftOfTheirBubble)
{
    const auto desktop = wechat_chat(true).desktop();
    const std::vector<Line> lines
        = lines_of(desktop->recognize_text(desktop->capture_window(3001), ACCURATE_CHINESE));
    // The sender has two messages and so two names; find() returns the first, which belongs to the
    // bubble compared here.
    const Line& name = find(lines, "测试员");
    const Line& bubble = find(lines, "你好，请问这个型号还有货吗");
    EXPECT_LT(panel_x(name), 0.3);
    EXPECT_GT(bubble.y_top - name.y_top, 0);
    EXPECT_LT(bubble.y_top - name.y_top, 0.06);
    EXPECT_GT(bubble.x_center, name.x_center);
}

TEST(WechatCapture, LongChatsKeepTheNewestMessagesInView)
{
    auto scene = wechat_chat(false);
    for (int i = 0; i < 40; ++i)
        scene.message("测试员", std::nullopt, "第" + std::to_string(i) + "条");
    const auto desktop = scene.desktop();
    const std::vector<Line> lines
        = lines_of(desktop->recognize_text(desktop->capture_window(3001), ACCURATE_CHINESE));
    EXPECT_THROW(find(lines, "第0条"), std::runtime_error);
    // The newest message must end up above the input strip, which begins at 0.93, while the oldest
    // ones scroll out of view.
    EXPECT_LT(find(lines, "第39条").y_top, 0.93);
    for (const Line& line : lines) {
        // Apart from the title itself, no text may reach into the title strip, where a reader
        // would take it for the chat's name.
        if (line.text != "产品交流群") {
            EXPECT_GT(line.y_top, 0.06) << line.text;
        }
    }
}

TEST(WechatCapture, CapturesWithoutTheChatGiveNoText)
{
    struct Case {
        const char* name;
        std::int64_t window;
        bool screen_recording;
        bool null_image;
    };
    // A missing permission or a window without a chat still gives an image, only without text; a
    // null image is kept for a window that cannot be captured at all.
    const Case cases[] = {
        { "a second window of WeChat", 3002, true, false },
        { "no Screen Recording permission", 3001, false, false },
        { "an unknown window", 4242, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own desktop, so a withdrawn permission does not carry over to the
        // next.
        const auto desktop = wechat_chat(false).desktop();
        desktop->set_screen_recording_granted(c.screen_recording);
        const QImage image = desktop->capture_window(c.window);
        EXPECT_EQ(image.isNull(), c.null_image);
        EXPECT_TRUE(desktop->recognize_text(image, ACCURATE_CHINESE).observations.empty());
    }
    const auto desktop = wechat_chat(false).desktop();
    desktop->set_window_on_screen(3001, false);
    EXPECT_TRUE(desktop->capture_window(3001).isNull());
}

TEST(WechatCapture, TheRequestDecidesWhatIsRead)
{
    auto scene = wechat_chat(false);
    scene.set("/text_recognition", { { "revisions", { 1, 2, 3 } }, { "error", "busy" } });
    const auto desktop = scene.desktop();
    const QImage image = desktop->capture_window(3001);
    EXPECT_EQ(desktop->supported_text_recognition_revisions(), (std::vector<int> { 1, 2, 3 }));

    TextRecognitionRequest latin = ACCURATE_CHINESE;
    latin.revision = 1;
    const auto latin_result = desktop->recognize_text(image, latin);
    ASSERT_EQ(lines_of(latin_result).size(), 1u);
    EXPECT_EQ(lines_of(latin_result)[0].text, "OK");
    // The error comes along with the lines and does not replace them, so a caller has to look at
    // both.
    EXPECT_EQ(latin_result.error, "busy");

    TextRecognitionRequest tall = ACCURATE_CHINESE;
    // As a fraction of the image height, 0.05 is 70 of 1400 pixels, more than the height of the
    // lines in this window, so nothing is read.
    tall.minimum_text_height = 0.05;
    EXPECT_TRUE(desktop->recognize_text(image, tall).observations.empty());
}

// Makes a message for the layout tests with a fixed time, which they do not check.
SceneMessage message(
    const std::optional<std::string>& sender, const std::string& text, bool own, bool picture)
{
    SceneMessage made;
    made.sender = sender;
    made.time = "10:30";
    made.text = text;
    made.own = own;
    made.picture = picture;
    return made;
}

bool shows_text(const ChatLayout& layout, const std::string& text)
{
    return std::any_of(layout.texts.begin(), layout.texts.end(),
        [&text](const LaidOutText& laid_out) { return laid_out.text == text; });
}

// WeChat names the other party only in groups (its reader relies on that); the other clients'
// windows, which the demo shows, name every other sender.
TEST(ChatWindowLayout, SenderNamesFollowTheClientsKind)
{
    struct Case {
        ClientKind kind;
        bool group;
        bool named;
    };
    const Case cases[] = {
        { ClientKind::Wechat, false, false },
        { ClientKind::Wechat, true, true },
        { ClientKind::WechatWork, false, true },
        { ClientKind::Kaiwo, false, true },
    };
    SceneChat chat;
    chat.title = "张三";
    chat.messages = { message("测试员", "你好", false, false), message(std::nullopt, "您好", true, false) };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(client_kind_name(c.kind)) + (c.group ? " group" : ""));
        chat.group = c.group;
        const ChatLayout layout = lay_out_chat_window(c.kind, chat, {}, 900, 700);
        EXPECT_EQ(shows_text(layout, "测试员"), c.named);
        // Holds for each kind and for groups too, because own bubbles are recognised by their
        // side.
        EXPECT_FALSE(shows_text(layout, chat.self_name)) << "own messages go unnamed";
        EXPECT_TRUE(shows_text(layout, "你好"));
    }
}

// Sent pictures whose bytes are known and pasted pictures show as thumbnails, and painting them
// puts their pixels into the window: what the demo's windows and WeChat's captures draw.
TEST(ChatWindowLayout, PicturesShowInTheChatAndInTheInput)
{
    // One solid colour keeps its value when the picture is scaled, so a single pixel at the centre
    // can prove that it was painted.
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    SceneChat chat;
    chat.title = "张三";
    SceneMessage sent = message(std::nullopt, "", true, true);
    sent.picture_png = png;
    // The second picture message has no bytes: it must still get a bubble, but no thumbnail.
    chat.messages = { sent, message("张三", "", false, true) };
    const std::vector<InputPiece> input { { "看这里", {} }, { "", png } };
    const ChatLayout layout = lay_out_chat_window(ClientKind::WechatWork, chat, input, 900, 700);

    // The sent picture comes first and the pasted one second, and the checks below rely on that
    // order.
    ASSERT_EQ(layout.pictures.size(), 2u);
    EXPECT_TRUE(
        layout.own_bubbles.front().contains({ layout.pictures[0].box.x + 1, layout.pictures[0].box.y + 1 }));
    EXPECT_TRUE(layout.input_area.contains({ layout.pictures[1].box.x, layout.pictures[1].box.y }));
    EXPECT_EQ(layout.other_bubbles.size(), 1u) << "a picture without bytes is an empty bubble";
    EXPECT_TRUE(shows_text(layout, "看这里"));

    // At scale 1 a layout point equals a pixel, so the box centres can be used directly as image
    // coordinates.
    const QImage window = paint_chat_window(layout, 900, 700, 1);
    for (const LaidOutPicture& picture : layout.pictures) {
        const QPoint centre(static_cast<int>(picture.box.x + picture.box.width / 2),
            static_cast<int>(picture.box.y + picture.box.height / 2));
        EXPECT_EQ(window.pixelColor(centre), QColor(Qt::red));
    }
}

}  // namespace
}  // namespace quillet::platform
