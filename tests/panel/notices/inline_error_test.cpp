/*
 * Drives the inline error bar through Notices: show_inline_error puts up a message with an
 * optional retry, and hide_inline_error or one of the bar's own buttons takes it away. The widgets
 * are looked up by object name among the visible ones, and the checks cover their text, their
 * geometry in the panel and whether the bar is gone before the retry runs. The fixture places the
 * bar's host in a layout beforehand; the last test shows an error first and places the host
 * afterwards.
 */
#include "panel/notices/inline_error.h"

#include <optional>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "panel/notices/notices.h"
#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;

// The panel with a stand-in draft view: a header, then the draft box, as the draft view lays
// them out; the bar's host goes just above the box.
class InlineErrorTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        auto* layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* header = new QWidget;
        header->setFixedHeight(50);
        layout->addWidget(header);
        draft_box = new QPlainTextEdit;
        layout->addWidget(draft_box, 1);
        notices = std::make_unique<Notices>(root.get());
        // The header is at index 0 and the box at 1, so a host put in at 1 comes between them and
        // pushes the box down.
        notices->place_inline_error_host(root.get(), layout, 1);
    }

    void TearDown() override
    {
        // The notices were built on root, so they go before the base takes the panel down.
        notices.reset();
        PanelFixture::TearDown();
    }

    QString shown_message() const
    {
        // With no visible bar the cast gives null and the result is an empty string, so a text
        // comparison fails instead of crashing.
        auto* label = qobject_cast<QLabel*>(visible_child(QStringLiteral("inline_error_message")));
        return label ? label->text() : QString();
    }

    // Null when no visible child has the name, which the tests use to check that a button is
    // absent.
    QPushButton* button(const QString& name) const { return qobject_cast<QPushButton*>(visible_child(name)); }

    QPlainTextEdit* draft_box = nullptr;
    std::unique_ptr<Notices> notices;
};

TEST_F(InlineErrorTest, SitsAboveTheDraftBoxInsetTwelveAndFourAbove)
{
    // The top of the box while no bar is shown; a larger value later is the sign that the layout
    // has made room.
    const int box_top = draft_box->y();
    notices->show_inline_error(QStringLiteral("未找到聊天窗口"));
    QWidget* bar = notices->current_inline_error();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && draft_box->y() > box_top; }));
    // Carries out a layout pass that may still be pending, so that the positions read below are
    // the final ones.
    root->layout()->activate();

    const QRect in_panel(bar->mapTo(root.get(), QPoint(0, 0)), bar->size());
    EXPECT_EQ(in_panel.x(), 12);
    // 12 off the left edge and 12 off the right make the bar 24 narrower than the panel.
    EXPECT_EQ(in_panel.width(), root->width() - 24);
    // y + height is the first row below the bar; the gap of 4 then ends exactly at the top of the
    // box.
    EXPECT_EQ(in_panel.y() + in_panel.height() + 4, draft_box->y());
    EXPECT_EQ(shown_message(), QStringLiteral("✕ 未找到聊天窗口"));
    EXPECT_EQ(button(QStringLiteral("inline_error_retry")), nullptr);

    notices->hide_inline_error();
    notices->hide_inline_error();  // hiding nothing is harmless
    EXPECT_EQ(notices->current_inline_error(), nullptr);
    EXPECT_EQ(visible_count(QStringLiteral("inline_error_host")), 0) << "an empty host takes no room";
}

TEST_F(InlineErrorTest, ALongMessageWrapsInsideTheBarUpToItsLastWords)
{
    const QString message
        = QStringLiteral("话术文件损坏，已备份为 phrases.json.corrupt.1765812345，当前使用默认话术");
    const int box_top = draft_box->y();
    // The empty callback is there to bring up the retry button, which narrows the room left for
    // the message.
    notices->show_inline_error(message, [] {});
    QWidget* bar = notices->current_inline_error();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && draft_box->y() > box_top; }));
    root->layout()->activate();

    auto* label = qobject_cast<QLabel*>(visible_child(QStringLiteral("inline_error_message")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("✕ ") + message);
    // Measures the text as if on one line. If it fitted the label, the checks on wrapping would
    // prove nothing.
    EXPECT_GT(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << "the case needs two lines";
    EXPECT_TRUE(quillet::testing::shows_whole_text(label)) << "the end of the message is cut";
    EXPECT_GE(label->height(), 2 * label->fontMetrics().height());
    const QRect in_bar(label->mapTo(bar, QPoint()), label->size());
    EXPECT_TRUE(bar->rect().contains(in_bar));
    // The buttons keep their place beside the message.
    EXPECT_LT(button(QStringLiteral("inline_error_retry"))->geometry().right(), bar->width());
    EXPECT_GT(button(QStringLiteral("inline_error_retry"))->x(), in_bar.right());
    EXPECT_LE(bar->mapTo(root.get(), QPoint(0, bar->height())).y() + 4, draft_box->y());
}

TEST_F(InlineErrorTest, ANewErrorReplacesTheShownOne)
{
    // The first error has a retry and the second has none, so a leftover retry button would give
    // away remains of the first bar.
    notices->show_inline_error(QStringLiteral("发送失败：一"), [] {});
    notices->show_inline_error(QStringLiteral("发送失败：二"));
    // Carries out pending deleteLater() calls now, because findChildren also counts hidden widgets
    // that still wait to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(root->findChildren<QWidget*>(QStringLiteral("inline_error_bar")).size(), 1);
    EXPECT_EQ(shown_message(), QStringLiteral("✕ 发送失败：二"));
    EXPECT_EQ(button(QStringLiteral("inline_error_retry")), nullptr);
}

TEST_F(InlineErrorTest, RetryRemovesTheBarThenRuns)
{
    struct Case {
        const char* name;
        QString label;  // empty: the default
        QString shown;
    };
    const Case cases[] = {
        { "default label", QString(), QStringLiteral("重试") },
        { "own label", QStringLiteral("去授权"), QStringLiteral("去授权") },
        { "label wider than the button", QStringLiteral("恢复上一版"), QStringLiteral("恢复上一版") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty if the callback never runs, which keeps "not called" apart from "called
        // while the bar was still up".
        std::optional<bool> bar_gone_when_run;
        // Looks at the bar at the moment of the call: a bar removed only after the callback would
        // record false.
        auto retry = [&] { bar_gone_when_run = notices->current_inline_error() == nullptr; };
        // The label is left out, not passed as an empty string, so that the default argument
        // itself is tested.
        if (c.label.isEmpty())
            notices->show_inline_error(QStringLiteral("读取失败: x"), retry);
        else
            notices->show_inline_error(QStringLiteral("读取失败: x"), retry, c.label);
        QPushButton* retry_button = button(QStringLiteral("inline_error_retry"));
        ASSERT_NE(retry_button, nullptr);
        EXPECT_EQ(retry_button->text(), c.shown);
        // 44 is the least width; the strict comparison after it makes a longer label widen the
        // button beyond its text.
        EXPECT_GE(retry_button->width(), 44);
        EXPECT_GT(retry_button->width(), retry_button->fontMetrics().horizontalAdvance(c.shown))
            << "the label is cut";

        QTest::mouseClick(retry_button, Qt::LeftButton);
        ASSERT_TRUE(bar_gone_when_run.has_value());
        EXPECT_TRUE(*bar_gone_when_run);
        EXPECT_EQ(visible_count(QStringLiteral("inline_error_bar")), 0);
    }
}

TEST_F(InlineErrorTest, CloseButtonRemovesTheBarWithoutRetrying)
{
    bool retried = false;
    // A callback is given so that the close button has something it could wrongly run.
    notices->show_inline_error(QStringLiteral("AI 生成失败: x"), [&] { retried = true; });
    QTest::mouseClick(button(QStringLiteral("inline_error_close")), Qt::LeftButton);
    EXPECT_EQ(notices->current_inline_error(), nullptr);
    EXPECT_FALSE(retried);
}

TEST(InlineErrorHostPlacement, ABarShownBeforeTheDraftViewExistsAppearsOnceItIsPlaced)
{
    // Declared before the notices and so destroyed after them; they never outlive the panel they
    // were built on.
    QWidget panel;
    panel.show();
    Notices notices(&panel);
    notices.show_inline_error(
        QStringLiteral("话术文件损坏，已备份为 phrases.json.corrupt.1，当前使用默认话术"));
    ASSERT_NE(notices.current_inline_error(), nullptr);
    // The panel is on screen but the bar has no place in it yet: the error is kept, not shown and
    // not lost.
    EXPECT_FALSE(notices.current_inline_error()->isVisible());

    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(new QPlainTextEdit);
    notices.place_inline_error_host(&panel, layout, 0);
    // No event loop runs in between, so placing the host has to show the waiting bar at once.
    EXPECT_TRUE(notices.current_inline_error()->isVisible());
}

}  // namespace
}  // namespace quillet::panel
