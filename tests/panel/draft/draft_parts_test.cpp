// The draft view's pure pieces: the undo history, the main button's table, the caption, the
// context text, the animation's colour blend and the capture form's fields.
#include <gtest/gtest.h>

#include "panel/draft/draft_history.h"
#include "panel/draft/draft_texts.h"
#include "panel/draft/kb_entry_form.h"
#include "panel/draft/primary_action.h"
#include "panel/look/palette.h"

namespace quillet::panel {
namespace {

// Only the entry on top is compared, so the second 甲 in a row is dropped while a 甲 pushed after 乙
// is kept: the history holds 甲, 乙, 甲 and its size is 3. undo() hands back the newest entry and
// removes it, and gives nullopt once nothing is left.
TEST(DraftHistory, IgnoresEmptyAndRepeatedTops)
{
    DraftHistory history;
    history.push(QString());
    history.push(QStringLiteral("甲"));
    history.push(QStringLiteral("甲"));
    EXPECT_EQ(history.size(), 1);
    history.push(QStringLiteral("乙"));
    history.push(QStringLiteral("甲"));
    EXPECT_EQ(history.size(), 3);
    EXPECT_EQ(history.undo(), QStringLiteral("甲"));
    EXPECT_EQ(history.undo(), QStringLiteral("乙"));
    EXPECT_EQ(history.undo(), QStringLiteral("甲"));
    EXPECT_EQ(history.undo(), std::nullopt);
}

// Twenty-one pushes of "1" to "21" overflow the history by one, and the entry lost is the oldest.
// "2" is therefore the last that undo() can still return.
TEST(DraftHistory, KeepsTheNewestTwenty)
{
    DraftHistory history;
    for (int i = 1; i <= 21; ++i)
        history.push(QString::number(i));
    EXPECT_EQ(history.size(), DraftHistory::MAX_DEPTH);
    QString last;
    while (const auto top = history.undo())
        last = *top;
    EXPECT_EQ(last, QStringLiteral("2"));
    // The loop above has drained the history, so a fresh entry is needed for clear() to have
    // something to remove.
    history.push(QStringLiteral("x"));
    history.clear();
    EXPECT_TRUE(history.empty());
}

// The flags overlap on purpose. The first row sets all four and each later row drops the leading
// one, so a row passes only if its state wins over those still set after it. With every flag off,
// the button falls back to reading and generating.
TEST(PrimaryLook, FirstMatchingRowWins)
{
    const struct {
        const char* name;
        PrimaryState state;
        QString label;
        bool enabled;
        QLatin1StringView face;
        PrimaryAction action;
    } cases[] = {
        { "sending beats all", { true, true, true, true }, QStringLiteral("发送中…"), false, PRIMARY,
            PrimaryAction::none },
        { "reading", { false, true, true, true }, QStringLiteral("读取中…"), false, PRIMARY,
            PrimaryAction::none },
        { "generating", { false, false, true, true }, QStringLiteral("取消生成"), true, DOT_ERR,
            PrimaryAction::cancel },
        { "a draft", { false, false, false, true }, QStringLiteral("发送"), true, PRIMARY,
            PrimaryAction::send },
        { "empty", {}, QStringLiteral("读取并生成"), true, PRIMARY, PrimaryAction::read_and_generate },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrimaryLook look = primary_look(c.state);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.enabled, c.enabled);
        EXPECT_EQ(look.face, c.face);
        EXPECT_EQ(look.action, c.action);
    }
}

// The first argument counts the chat messages, the second says whether the knowledge base was
// used, and the optional third counts the notes found.
TEST(DraftTexts, SourceCaption)
{
    EXPECT_EQ(make_source_caption(0, true), QStringLiteral("ⓘ AI 生成 · 发送前请确认"));
    EXPECT_EQ(make_source_caption(3, false), QStringLiteral("ⓘ 据 3 条会话生成 · 发送前请确认"));
    EXPECT_EQ(make_source_caption(5, true), QStringLiteral("ⓘ 据 5 条会话 + 知识库生成 · 发送前请确认"));
    // The vault was searched: how many notes are behind the draft, or that none is.
    EXPECT_EQ(make_source_caption(5, true, 3),
        QStringLiteral("ⓘ 据 5 条会话 + 知识库 3 篇笔记生成 · 发送前请确认"));
    // A count of 0 is not the same as no count: it takes the knowledge base out of the sources and
    // says that no note matched, where the call without a count still names it.
    EXPECT_EQ(make_source_caption(5, true, 0),
        QStringLiteral("ⓘ 据 5 条会话生成 · 知识库中没有相关笔记 · 发送前请确认"));
    // Without chat messages the general caption is used, whatever the note count says.
    EXPECT_EQ(make_source_caption(0, true, 0), QStringLiteral("ⓘ AI 生成 · 发送前请确认"));
}

// A time that is present but empty counts as unknown, so the second message gets no brackets. Its
// sender 对方 does not appear in the text either. A blank line separates the messages.
TEST(DraftTexts, ContextShowsTimesWhereKnown)
{
    const std::vector<ChatMessage> messages {
        { "你好", std::string("10:30"), std::nullopt },
        { "在吗", std::string(""), std::string("对方") },
    };
    EXPECT_EQ(format_ai_messages(messages), QStringLiteral("[10:30] 你好\n\n在吗"));
}

// At 0.0 and 1.0 the blend must give back the end colours exactly, in lower-case hex. In the
// half-way case the blue channel is a tie as well: 1 * 0.5 = 0.5 goes to 0, the even neighbour.
TEST(DraftTexts, BlendRoundsHalvesToEven)
{
    EXPECT_EQ(lerp_color(QColor(QString(BORDER)), QColor(QString(PRIMARY)), 0.0), QStringLiteral("#e5e7eb"));
    EXPECT_EQ(lerp_color(QColor(QString(BORDER)), QColor(QString(PRIMARY)), 1.0), QStringLiteral("#2b5ce6"));
    // 0 + 5 * 0.5 = 2.5 goes to 2; 0 + 7 * 0.5 = 3.5 goes to 4.
    EXPECT_EQ(lerp_color(QColor(0, 0, 0), QColor(5, 7, 1), 0.5), QStringLiteral("#020400"));
}

// A field of the wrong type or a missing one is left empty without affecting the others. Tags are
// all or nothing: the single number in ["售后", 2] empties the whole tag field, while the title
// beside it is kept.
TEST(KbEntryForm, TakesEachFieldOnlyWithItsType)
{
    struct Case {
        const char* name;
        std::optional<Json> extracted;
        KbFormFields expected;
    };
    const Case cases[] = {
        { "all three", Json::parse(R"({"title": "退货", "scenario": "问运费", "tags": ["售后", "运费"]})"),
            { QStringLiteral("退货"), QStringLiteral("问运费"), QStringLiteral("售后, 运费") } },
        { "no extraction", std::nullopt, {} },
        { "wrong types", Json::parse(R"({"title": 3, "scenario": ["a"], "tags": "售后"})"), {} },
        { "a tag that is not text", Json::parse(R"({"title": "退货", "tags": ["售后", 2]})"),
            { QStringLiteral("退货"), {}, {} } },
        { "missing fields", Json::parse(R"({"scenario": "问运费", "tags": []})"),
            { {}, QStringLiteral("问运费"), {} } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KbFormFields fields = form_fields_from(c.extracted);
        EXPECT_EQ(fields.title, c.expected.title);
        EXPECT_EQ(fields.scenario, c.expected.scenario);
        EXPECT_EQ(fields.tags, c.expected.tags);
    }
}

// Pieces are trimmed and empty ones dropped, so "a, b,,c" gives three tags. The full-width comma
// does not separate, which leaves 售后，运费 as one tag. The ideographic space U+3000 is trimmed like a
// plain one, so a text of blanks and commas gives no tags.
TEST(KbEntryForm, SplitsTagsAtAsciiCommasOnly)
{
    EXPECT_EQ(split_tags(QStringLiteral("a, b,,c")), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(split_tags(QStringLiteral("售后，运费")), std::vector<std::string> { "售后，运费" });
    EXPECT_EQ(split_tags(QStringLiteral(" \u3000, ,")), std::vector<std::string> {});
}

}  // namespace
}  // namespace quillet::panel
