// The WeChat reader's position rules over records built here: which lines belong to the chat
// panel, nicknames, time stamps and the grouping of lines into bubbles.
#include <gtest/gtest.h>

#include "chat_message_print.h"
#include "im_clients/read/wechat_ocr.h"

namespace quillet::im::wechat_ocr {
namespace {

using Records = std::vector<ObservationRecord>;
using Messages = std::vector<ChatMessage>;

// A record as the recogniser would give it, in window coordinates.
ObservationRecord rec(const std::string& text, double x_center, double y_top, double confidence = 0.95)
{
    // Width and height are fixed so that a case needs to state just the centre and the top. The
    // left edge follows from the centre: 0.7 gives x = 0.7 - 0.05 = 0.65. A test that needs
    // another left edge or confidence overwrites the field afterwards.
    constexpr double WIDTH = 0.1;
    return { text, confidence, x_center - WIDTH / 2, y_top, WIDTH, 0.02, x_center };
}

// A record already in chat-panel coordinates.
ObservationRecord panel(const std::string& text, double x_center, double y_top)
{
    // No conversion happens here; the numbers go in unchanged. The separate name marks records
    // that are handed straight to is_sender_name, without passing filter_chat_area first.
    return rec(text, x_center, y_top);
}

// The argument order differs from the struct: sender comes first here, while ChatMessage is filled
// as content, time, sender.
ChatMessage msg(const std::string& sender, const std::string& content, std::optional<std::string> time = {})
{
    return { content, std::move(time), sender };
}

// With the default limits the panel starts at 0.4 of the window width and is 0.6 wide, so a centre
// of 0.7 becomes (0.7 - 0.4) / 0.6 = 0.5. The cases pin both sides of the limits: tops of 0.06 and
// 0.93 are out while 0.0601 is in, and a confidence of exactly 0.3 and a centre of exactly 0.4 are
// still in. A centre of 1.3 would become 1.5 and is held at 1.
TEST(WechatOcrFilter, KeepsTheChatPanelInPanelCoordinates)
{
    ObservationRecord sure = rec("没有置信度", 0.7, 0.5);
    sure.confidence = 1;  // what a record without a confidence carries
    const struct {
        const char* name;
        ObservationRecord record;
        bool kept;
        double panel_x_center;
    } cases[] = {
        { "sidebar", rec("会话列表名", 0.2, 0.3), false, 0 },
        { "title band", rec("标题", 0.7, 0.03), false, 0 },
        { "input band", rec("输入框文字", 0.7, 0.95), false, 0 },
        { "top edge itself", rec("边", 0.7, 0.06), false, 0 },
        { "bottom edge itself", rec("边", 0.7, 0.93), false, 0 },
        { "just inside the top", rec("边", 0.7, 0.0601), true, 0.5 },
        { "low confidence", rec("模糊", 0.7, 0.5, 0.25), false, 0 },
        { "confidence at the limit", rec("清楚", 0.7, 0.5, 0.3), true, 0.5 },
        { "no confidence given", sure, true, 0.5 },
        { "centre on the sidebar limit", rec("边", 0.4, 0.5), true, 0 },
        { "right edge", rec("右", 1.0, 0.5), true, 1 },
        { "box beyond the window", rec("外", 1.3, 0.5), true, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Records kept = filter_chat_area({ c.record });
        // Fatal on purpose: with an empty result the kept[0] lines below would read past the end
        // of the vector.
        ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
        if (!c.kept)
            continue;
        EXPECT_NEAR(kept[0].x_center, c.panel_x_center, 1e-9);
        // A record centred on 0.4 starts at 0.35, which would convert to about -0.083, so the left
        // edge is held at 0. The width is scaled to 0.1 / 0.6 but not shortened by what was cut
        // off.
        EXPECT_NEAR(kept[0].x, std::max(0.0, (c.record.x - 0.4) / 0.6), 1e-9);
        EXPECT_NEAR(kept[0].width, c.record.width / 0.6, 1e-9);
        // Vertical values pass through untouched, hence exact comparison here and a tolerance for
        // the converted ones.
        EXPECT_EQ(kept[0].y_top, c.record.y_top);
        EXPECT_EQ(kept[0].height, c.record.height);
    }
}

TEST(WechatOcrFilter, LeftEdgeNeverBelowZeroAndNoPanelNoRecords)
{
    ObservationRecord wide = rec("跨过边界的字", 0.45, 0.5);
    // The centre decides whether a record is kept, so this one stays although it begins inside the
    // sidebar. Its left edge would convert to (0.3 - 0.4) / 0.6, about -0.17.
    wide.x = 0.3;
    EXPECT_EQ(filter_chat_area({ wide }).at(0).x, 0);
    // At 1.0 the panel has no width and the conversion would divide by zero; at 1.2 the width
    // would be negative. The record sits at 1.0, so at the first limit it is not left of the
    // sidebar edge and has to be dropped for want of a panel.
    for (double sidebar : { 1.0, 1.2 }) {
        SCOPED_TRACE(sidebar);
        EXPECT_TRUE(filter_chat_area({ rec("右", 1.0, 0.5) }, sidebar).empty());
    }
}

TEST(WechatOcrParse, SenderName)
{
    // This nickname serves as the baseline, and other cases change one condition at a time. A
    // bubble 0.03 below is accepted; one at the same height or 0.07 below is not.
    const ObservationRecord name = panel("测试员", 0.1, 0.50);
    // Exactly thirty characters pass and thirty-one fail. The ideograph case shows what is
    // counted: its thirty characters take ninety bytes in UTF-8 and have a blank at both ends, so
    // the length is taken in characters after trimming.
    const std::string thirty(30, 'a');
    const struct {
        const char* name;
        ObservationRecord record;
        std::optional<ObservationRecord> next;
        bool sender;
    } cases[] = {
        { "nickname above its bubble", name, panel("在吗", 0.2, 0.53), true },
        { "nothing after it", name, std::nullopt, false },
        { "not at the left", panel("测试员", 0.3, 0.50), panel("在吗", 0.4, 0.53), false },
        { "thirty characters", panel(thirty, 0.1, 0.50), panel("在吗", 0.2, 0.53), true },
        { "thirty-one characters", panel(thirty + "b", 0.1, 0.50), panel("在吗", 0.2, 0.53), false },
        { "thirty ideographs padded with blanks",
            panel(" 一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十 ", 0.1, 0.5),
            panel("在吗", 0.2, 0.53), true },
        { "next one is own", name, panel("在吗", 0.5, 0.53), false },
        { "next on the same line", name, panel("在吗", 0.2, 0.50), false },
        { "next too far below", name, panel("在吗", 0.2, 0.57), false },
        { "next left of it", name, panel("在吗", 0.05, 0.53), false },
        { "next without text", name, panel(" ", 0.2, 0.53), false },
        { "next is a time stamp", name, panel("下午 3:10", 0.45, 0.53), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule looks one record ahead. A null pointer stands for the end of the list, where
        // nothing can be the nickname's bubble.
        EXPECT_EQ(is_sender_name(c.record, c.next ? &*c.next : nullptr), c.sender);
    }
}

// Positions decide the outcome. Lines on the same side join when their tops are 0.03 apart and
// split at 0.05. A centred line holding a time yields no message but gives its text as the time of
// the message after it, while the same kind of text at the side is ordinary content.
TEST(WechatOcrParse, Cases)
{
    const struct {
        const char* name;
        Records records;  // window coordinates
        Messages expected;
    } cases[] = {
        { "centre 0.7 is the other party's", { rec("你好", 0.7, 0.3) }, { msg("对方", "你好") } },
        { "time stamp then message", { rec("下午 3:05", 0.7, 0.20), rec("你好", 0.5, 0.25) },
            { msg("对方", "你好", "下午 3:05") } },
        { "two lines of one own bubble", { rec("好的", 0.9, 0.40), rec("马上到", 0.9, 0.43) },
            { msg("我", "好的\n马上到") } },
        { "lines too far apart", { rec("好的", 0.9, 0.40), rec("马上到", 0.9, 0.45) },
            { msg("我", "好的"), msg("我", "马上到") } },
        { "sides split bubbles", { rec("你好", 0.5, 0.40), rec("在的", 0.9, 0.42) },
            { msg("对方", "你好"), msg("我", "在的") } },
        { "nickname and content", { rec("测试员", 0.46, 0.50), rec("在吗", 0.52, 0.53) },
            { msg("测试员", "在吗") } },
        { "nickname with two lines",
            { rec("测试员", 0.46, 0.50), rec("在吗", 0.52, 0.53), rec("急", 0.48, 0.56) },
            { msg("测试员", "在吗\n急") } },
        { "centred text with a time is a stamp", { rec("明天12:30见", 0.7, 0.30) }, {} },
        { "a time at the side is a message", { rec("12:30", 0.9, 0.30) }, { msg("我", "12:30") } },
        // Its centre (0.33 in the panel) is too far right for a nickname, whose bubble could be a stamp.
        { "stamp ends a bubble",
            { rec("你好呀", 0.6, 0.40), rec("10:31", 0.67, 0.42), rec("在的", 0.5, 0.50) },
            { msg("对方", "你好呀"), msg("对方", "在的", "10:31") } },
        { "later stamp replaces the time",
            { rec("在吗", 0.5, 0.10), rec("昨天 10:30", 0.7, 0.20), rec("你好", 0.5, 0.25),
                rec("星期一 9:00", 0.7, 0.40), rec("收到", 0.9, 0.45), rec("2024/1/5 12:30", 0.7, 0.60),
                rec("谢谢", 0.5, 0.65) },
            { msg("对方", "在吗"), msg("对方", "你好", "昨天 10:30"), msg("我", "收到", "星期一 9:00"),
                msg("对方", "谢谢", "2024/1/5 12:30") } },
        { "sorted top to bottom", { rec("第二", 0.5, 0.50), rec("第一", 0.5, 0.20) },
            { msg("对方", "第一"), msg("对方", "第二") } },
        { "equal heights keep recognition order", { rec("甲", 0.9, 0.30), rec("乙", 0.9, 0.30) },
            { msg("我", "甲\n乙") } },
        { "blank lines skipped", { rec(" ", 0.5, 0.30), rec("\u3000", 0.9, 0.35), rec(" 你好 ", 0.5, 0.40) },
            { msg("对方", "你好") } },
        { "a blank line ends a bubble",
            { rec("好的", 0.9, 0.40), rec("", 0.9, 0.41), rec("马上到", 0.9, 0.42) },
            { msg("我", "好的"), msg("我", "马上到") } },
        { "message just above a stamp",
            { rec("你好", 0.5, 0.40), rec("下午 3:10", 0.67, 0.45), rec("在的", 0.9, 0.5) },
            { msg("对方", "你好"), msg("我", "在的", "下午 3:10") } },
        { "nickname without a readable bubble", { rec("测试员", 0.46, 0.50), rec("", 0.52, 0.53) },
            { msg("对方", "测试员") } },
        { "only bands and sidebar", { rec("会话", 0.2, 0.3), rec("标题", 0.7, 0.03), rec("草稿", 0.7, 0.95) },
            {} },
        { "nothing", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filter has to run first because the parser works in panel coordinates: a nickname at
        // 0.46 becomes 0.1 and its bubble at 0.52 becomes 0.2. In doubles (0.7 - 0.4) / 0.6 falls
        // just short of 0.5, the value that SenderName counts as own. Blank records must survive
        // the filter, or the lines at 0.40 and 0.42 would join across the blank between them.
        EXPECT_EQ(parse_observations(filter_chat_area(c.records)), c.expected);
    }
}

TEST(WechatOcrRecords, FromObservations)
{
    const struct {
        const char* name;
        // The box is x, y, width, height, with y measured from the bottom of the window to the
        // lower edge. The top is therefore 1 - y - height: 1 - 0.7 - 0.05 = 0.25 in the first
        // case. The centre is x + width / 2, here 0.6 + 0.1 = 0.7.
        platform::TextObservation observation;
        ObservationRecord expected;
    } cases[] = {
        { "best candidate, box flipped to the top",
            { { 0.6, 0.7, 0.2, 0.05 }, { { "你好", 0.8 }, { "你号", 0.5 } } },
            { "你好", 0.8, 0.6, 0.25, 0.2, 0.05, 0.7 } },
        { "empty text", { { 0.5, 0.5, 0.1, 0.02 }, { { "", 0.9 } } },
            { "", 0.9, 0.5, 0.48, 0.1, 0.02, 0.55 } },
        { "box beyond every edge", { { -0.2, 1.1, 1.6, 0.2 }, { { "外", 0.9 } } },
            { "外", 0.9, -0.2, -0.3, 1.6, 0.2, 0.6 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ObservationRecord record = obs_to_dict(c.observation);
        EXPECT_EQ(record.text, c.expected.text);
        EXPECT_DOUBLE_EQ(record.confidence, c.expected.confidence);
        EXPECT_NEAR(record.x, c.expected.x, 1e-9);
        // Boxes are not clamped at this stage: 1 - 1.1 - 0.2 gives -0.3 in the last case, and it
        // is left to the filter to drop that record.
        EXPECT_NEAR(record.y_top, c.expected.y_top, 1e-9);
        EXPECT_NEAR(record.width, c.expected.width, 1e-9);
        EXPECT_NEAR(record.height, c.expected.height, 1e-9);
        EXPECT_NEAR(record.x_center, c.expected.x_center, 1e-9);
    }
    // Records of odd boxes go through the rules without harm: the one above the window is dropped.
    Records records;
    for (const auto& c : cases)
        records.push_back(obs_to_dict(c.observation));
    // One message remains of three records: the first is centred on 0.7 and goes to the other
    // party, and the one with empty text adds nothing.
    EXPECT_EQ(parse_observations(filter_chat_area(records)), Messages { msg("对方", "你好") });
}

}  // namespace
}  // namespace quillet::im::wechat_ocr
