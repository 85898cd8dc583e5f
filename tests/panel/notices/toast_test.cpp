/*
 * Checks the short messages that Notices floats over the panel: how long they last, where they
 * sit, how their text wraps and what their action button does. The duration is tested as a plain
 * function; the rest goes through show_toast and current_toast, the latter giving null once a
 * toast has expired or its action was clicked. A new toast takes the place of the old one, timer
 * included, so at most one is visible at a time.
 */
#include "panel/notices/toast.h"

#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "panel/notices/notices.h"
#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;

TEST(ToastDuration, EightyMillisecondsPerCharacterHeldBetweenBounds)
{
    const QString emoji = QString::fromUcs4(U"😀");
    struct Case {
        QString message;
        int ms;
    };
    // At 80 ms a character, 10 give 800, raised to 1800; 50 give 4000 unchanged; 100 give 8000,
    // cut to 6000. The 30 emoji are 60 UTF-16 units and would give 4800 if those were counted.
    const Case cases[] = {
        { QString(10, QChar(u'字')), 1800 },
        { QString(50, QChar(u'字')), 4000 },
        { QString(100, QChar(u'字')), 6000 },
        { emoji.repeated(30), 2400 },  // characters are code points, not UTF-16 units
        { QString(), 1800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(toast_duration_ms(c.message), c.ms);
    }
}

class ToastTest : public PanelFixture { };

TEST_F(ToastTest, SitsCentredFiftyTwoAboveTheBottomWithoutTakingFocus)
{
    auto* field = new QLineEdit(root.get());
    field->show();
    // Gives the focus an owner, so that a toast taking it would show up in the last check.
    field->setFocus();
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("已发送"));

    QWidget* toast = notices.current_toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->height(), 26);
    // Whole-number division rounds down: a toast 101 wide in a panel 360 wide would start at 129.
    EXPECT_EQ(toast->x(), (root->width() - toast->width()) / 2);
    EXPECT_EQ(toast->y() + toast->height(), root->height() - 52);
    EXPECT_EQ(toast->focusPolicy(), Qt::NoFocus);
    // Asks the panel which of its children has its focus, an answer that does not depend on the
    // window being active.
    EXPECT_EQ(root->focusWidget(), field);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstWhoseTimerNoLongerFires)
{
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("first"), 20);
    // Shown without a duration of its own; it has to outlast the wait below.
    notices.show_toast(QStringLiteral("second"));
    EXPECT_EQ(visible_count(QStringLiteral("toast")), 1);
    QWidget* second = notices.current_toast();

    QTest::qWait(120);  // well past the first toast's 20 ms
    // The same pointer as before: the first toast's timer has neither removed nor replaced the
    // second.
    EXPECT_EQ(notices.current_toast(), second);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(ToastTest, ExpiresAfterItsDuration)
{
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("已复制"), 20);
    ASSERT_NE(notices.current_toast(), nullptr);
    // Runs the event loop until the toast is gone, as its timer cannot fire without one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.current_toast() == nullptr; }));
    EXPECT_EQ(visible_count(QStringLiteral("toast")), 0);
}

TEST_F(ToastTest, ActionButtonRemovesTheToastFirstThenRuns)
{
    Notices notices(root.get());
    // Empty until the action runs, then true if the toast had already gone by that moment.
    std::optional<bool> toast_gone_when_run;
    notices.show_toast(QStringLiteral("已插入草稿"), 0, QStringLiteral("撤销"),
        [&] { toast_gone_when_run = notices.current_toast() == nullptr; });
    auto* action = qobject_cast<QPushButton*>(visible_child(QStringLiteral("toast_action")));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("撤销"));
    EXPECT_EQ(action->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(action, Qt::LeftButton);
    ASSERT_TRUE(toast_gone_when_run.has_value());
    EXPECT_TRUE(*toast_gone_when_run);
    EXPECT_EQ(visible_count(QStringLiteral("toast")), 0);
}

// The text of a toast: the toast itself when it is a plain one.
QLabel* text_of(QWidget* toast)
{
    // A toast with an action is a container, so its text is a label found inside; the result is
    // null if there is none.
    auto* label = qobject_cast<QLabel*>(toast);
    return label ? label : toast->findChild<QLabel*>();
}

TEST_F(ToastTest, TextKeepsClearOfTheEdgesAndTheActionAndWrapsWithinThePanel)
{
    // The message holds no space, so it has to wrap between Chinese characters or inside the path.
    const QString long_message = QStringLiteral("已存入知识库：") + QString(12, QChar(u'长'))
        + QStringLiteral("/home/agent/vault/售后/2026-03-05-退货运费说明与处理流程.md");
    struct Case {
        const char* name;
        QString message;
        QString action;
    };
    const Case cases[] = {
        { "short", QStringLiteral("已发送"), QString() },
        { "short with an action", QStringLiteral("已删除：第二条"), QStringLiteral("撤销") },
        { "long", long_message, QString() },
        { "long with an action", long_message, QStringLiteral("撤销") },
    };
    // Shared by all cases, so each toast also replaces the one of the case before, with or without
    // an action.
    Notices notices(root.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Label and callback are given together or not at all, since one without the other brings
        // no button.
        notices.show_toast(
            c.message, 0, c.action, c.action.isEmpty() ? std::function<void()>() : [] {});
        QWidget* toast = notices.current_toast();
        ASSERT_NE(toast, nullptr);
        QLabel* text = text_of(toast);
        ASSERT_NE(text, nullptr);
        // Brought into the panel's coordinates, so the margins of 24 are measured from the panel's
        // edges.
        const QRect toast_area(toast->mapTo(root.get(), QPoint()), toast->size());
        EXPECT_GE(toast_area.left(), 24);
        EXPECT_LE(toast_area.right(), root->width() - 24);
        EXPECT_GE(toast->height(), 26);

        // The text's own box inside the toast: its contents, after any padding.
        const QRect text_area(
            text->mapTo(toast, text->contentsRect().topLeft()), text->contentsRect().size());
        EXPECT_GE(text_area.left(), 14) << "the text touches the pill's rounded end";
        EXPECT_TRUE(quillet::testing::shows_whole_text(text)) << "the text is cut";
        EXPECT_LE(text_area.bottom(), toast->height());
        // The text measured as one line against the room it has. Only the long message may exceed
        // it, so a short toast squeezed into two lines fails as well.
        const bool wraps = text->fontMetrics().horizontalAdvance(c.message) > text_area.width();
        EXPECT_EQ(wraps, c.message == long_message);

        if (c.action.isEmpty())
            continue;
        auto* action = toast->findChild<QPushButton*>(QStringLiteral("toast_action"));
        ASSERT_NE(action, nullptr);
        // A button centres its text, so the glyphs begin after half the spare width: at x 100, 44
        // wide with 24 of text, they begin at 110.
        const int glyphs_start
            = action->x() + (action->width() - action->fontMetrics().horizontalAdvance(c.action)) / 2;
        // Wrapped lines may reach the right edge of the box, so that edge counts; a single line
        // ends where its glyphs end, even in a wider box.
        const int text_end
            = wraps ? text_area.right() : text_area.left() + text->fontMetrics().horizontalAdvance(c.message);
        EXPECT_GE(glyphs_start - text_end, 12) << "the action touches the text";
        EXPECT_LE(action->geometry().right(), toast->width() - 6);
    }
}

TEST_F(ToastTest, ActionNeedsBothLabelAndCallback)
{
    Notices notices(root.get());
    // A label without a callback, then a callback without a label: both give a plain toast and not
    // a dead or blank button.
    notices.show_toast(QStringLiteral("a"), 0, QStringLiteral("撤销"));
    EXPECT_EQ(visible_child(QStringLiteral("toast_action")), nullptr);
    notices.show_toast(QStringLiteral("b"), 0, QString(), [] {});
    EXPECT_EQ(visible_child(QStringLiteral("toast_action")), nullptr);
    EXPECT_NE(notices.current_toast(), nullptr);
}

}  // namespace
}  // namespace quillet::panel
