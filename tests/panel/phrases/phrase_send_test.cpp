// Phrases sent end to end through the panel into the simulated WeChat Work: shortcuts, template
// dates, one send at a time, and how each failure is shown.
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/clock.h"
#include "input/input_primitives.h"
#include "panel/draft/draft_view.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/donation_store.h"
#include "panel/look/palette.h"
#include "panel/notices/dialog_answers.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/send_pipeline.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/modal.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;
using quillet::testing::when_modal_shown;

// Upper bound in milliseconds for each wait on a send or on the donation window. qWaitFor returns
// as soon as its condition holds, so only a failing test uses it up.
constexpr int WAIT_MS = 10000;

// Runs the panel against a desktop that journals what it delivers. A test acts through shortcuts
// or the view, waits with wait_sent(), then compares the journal with what the agent sees: toast,
// error bar and status dot.
class PhraseSendTest : public PanelAppFixture {
protected:
    // The clock function and the dialog answers are set through free functions, not held by the
    // fixture. Clearing them here also covers a test that an ASSERT ended early, so the next one
    // starts with the real time and no stale answers.
    void TearDown() override
    {
        clock::set_now_function({});
        clear_dialog_answers();
        PanelAppFixture::TearDown();
    }
    // The library has to be on disk before start(), so that the panel comes up with it. The scene
    // is taken by value, so a caller's builder is left as it was.
    void start_with(const std::string& library, SceneBuilder scene = wechat_work_scene())
    {
        home.write("phrases.json", library);
        start(scene.virtual_time());
        settle_status();
    }
    // The texts WeChat Work delivered into its chat, in order.
    std::vector<std::string> delivered() const
    {
        // Journal entries of other kinds are passed over. A delivery without text still takes a
        // place, as "<picture>", so the size of the list is the number of deliveries.
        std::vector<std::string> texts;
        for (const platform::JournalEntry& entry : desktop->journal())
            if (entry.kind == "deliver")
                texts.push_back(entry.detail.value("text", std::string("<picture>")));
        return texts;
    }
    // False means the wait timed out. With no send in flight it is true at once, so it proves only
    // that nothing is running; whether something was sent has to be read from delivered() or the
    // notices.
    bool wait_sent() const
    {
        return QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }, WAIT_MS);
    }
    // Adds n to Qt::Key_0, so n must be 0 to 9: key(2) presses Qt::Key_2. Qt maps ControlModifier
    // to the Command key on macOS.
    void key(int n) const { QTest::keyClick(app->window(), Qt::Key(Qt::Key_0 + n), Qt::ControlModifier); }
    // A toast is either a label itself or a widget that holds one, so both shapes are tried. No
    // toast gives an empty string.
    QString toast_text() const
    {
        QWidget* toast = app->notices().current_toast();
        if (!toast)
            return {};
        if (auto* label = qobject_cast<QLabel*>(toast))
            return label->text().trimmed();
        return toast->findChild<QLabel*>()->text().trimmed();
    }
    QString error_text() const
    {
        QWidget* bar = app->notices().current_inline_error();
        return bar ? bar->findChild<QLabel*>(QStringLiteral("inline_error_message"))->text() : QString();
    }
    // Null both when no bar is shown and when the bar has no retry button. A test that expects
    // null has to check error_text() as well to tell the two apart.
    QPushButton* retry_button() const
    {
        QWidget* bar = app->notices().current_inline_error();
        return bar ? bar->findChild<QPushButton*>(QStringLiteral("inline_error_retry")) : nullptr;
    }
};

TEST_F(PhraseSendTest, NumberKeysSendTheVisiblePhraseIntoTheChat)
{
    start_with(R"({"常用": ["第一条", "第二条", "第三条"]})");
    // The panel opens on the draft view; the keys work before the phrase view was ever built.
    ASSERT_EQ(app->window()->findChild<QWidget*>(QStringLiteral("phrase_view")), nullptr);
    // Only three phrases are visible, so 5 names no card and must not start a send.
    key(5);
    EXPECT_FALSE(app->send_pipeline().sending());
    key(2);
    // The send begins inside the key event itself and ends later from the event loop, which is why
    // sending() can be checked before any wait.
    EXPECT_TRUE(app->send_pipeline().sending());
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(delivered(), std::vector<std::string> { "第二条" });
    EXPECT_EQ(toast_text(), QStringLiteral("已发送"));
    EXPECT_EQ(app->status().dot_colour(), QString(DOT_OK));
}

TEST_F(PhraseSendTest, PlaceholdersAreFilledBeforeTheSendAndNoneReachesTheChat)
{
    // A fixed date makes the filled text predictable: {{日期}} becomes 2026-03-07.
    clock::set_now_function([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
    start_with(R"({"常用": ["{{日期}}发货", "单号{{剪贴板}}", "{{客户名}}您好，{{订单号}}已退款"]})");
    // Set after the start and before the first send. The second phrase must still find SF1234 once
    // the first send has finished, so a send may not leave its own text behind for the
    // placeholder.
    input::set_clipboard("SF1234");
    key(1);
    ASSERT_TRUE(wait_sent());
    key(2);
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(delivered(), (std::vector<std::string> { "2026-03-07发货", "单号SF1234" }));
    EXPECT_TRUE(answered_dialogs().empty()) << "what the panel knows needs no form";

    // The chat named nobody: the form asks for both, and a cancelled form sends nothing.
    queue_dialog_answer({ false, {} });
    // The answer is queued before the key because the form is asked for during the key press. Its
    // first member false means cancelled, so no send starts.
    key(3);
    EXPECT_FALSE(app->send_pipeline().sending());
    ASSERT_EQ(answered_dialogs().size(), 1u);
    // The form names the placeholders in the order in which they stand in the phrase.
    EXPECT_EQ(answered_dialogs()[0].message, QStringLiteral("客户名、订单号"));
    // One line of the answer per field, each trimmed: " 20260307 " goes out as 20260307.
    queue_dialog_answer({ true, QStringLiteral("张三\n 20260307 ") });
    key(3);
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(delivered().back(), "张三您好，20260307已退款");

    // The next form starts from the values given last.
    when_modal_shown([](QDialog* form) {
        QStringList shown;
        for (auto* field : form->findChildren<QLineEdit*>(QStringLiteral("template_field")))
            shown.append(field->text());
        // EXPECT rather than ASSERT: a failed ASSERT would return from the handler before
        // accept(), and the modal form would stay open.
        EXPECT_EQ(shown, QStringList({ QStringLiteral("张三"), QStringLiteral("20260307") }));
        form->accept();
    });
    key(3);
    ASSERT_TRUE(wait_sent());
    // Two sends without a form and two confirmed ones; the cancelled form left no delivery.
    EXPECT_EQ(delivered().size(), 4u);
    EXPECT_EQ(delivered().back(), "张三您好，20260307已退款");
}

// An empty field holds the form open: no raw placeholder goes out for it.
TEST_F(PhraseSendTest, TheFormSendsOnlyOnceEveryFieldHoldsAValue)
{
    start_with(R"({"常用": ["{{订单号}}已退款"]})");
    when_modal_shown([](QDialog* form) {
        auto* field = form->findChild<QLineEdit*>(QStringLiteral("template_field"));
        form->accept();
        EXPECT_TRUE(form->isVisible()) << "an empty field keeps the form open";
        field->setText(QStringLiteral("A1"));
        form->accept();
    });
    key(1);
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(delivered(), std::vector<std::string> { "A1已退款" });
}

TEST_F(PhraseSendTest, ASecondSendWhileOneIsInFlightIsDropped)
{
    start_with(R"({"常用": ["一", "二"]})");
    // No event loop runs between the two calls, so the second arrives while the first is still in
    // flight.
    app->phrase_view().do_send(Json("一"));
    app->phrase_view().do_send(Json("二"));
    ASSERT_TRUE(wait_sent());
    // Nothing was queued behind the first either.
    settle_status();
    EXPECT_EQ(delivered(), std::vector<std::string> { "一" });
    EXPECT_EQ(app->notices().current_inline_error(), nullptr);
}

TEST_F(PhraseSendTest, NoChatSelectedOffersARetryThatDeliversOnceAChatIsOpen)
{
    // The client runs and has its main window, but the scene gives it no chat. That makes the send
    // fail for a reason the agent can mend, hence a retry.
    SceneBuilder no_chat;
    no_chat.installed("/Applications", { "企业微信.app" })
        .app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", { 100, 50, 800, 700 });
    start_with(R"({"常用": ["您好"]})", no_chat);
    key(1);
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(error_text(), QStringLiteral("✕ 请先在企业微信中选中聊天窗口"));
    ASSERT_NE(retry_button(), nullptr);
    EXPECT_EQ(retry_button()->text(), QStringLiteral("重试"));
    // A missing chat shows the waiting colour, not the error colour that a missing image gets.
    EXPECT_EQ(app->status().dot_colour(), QString(DOT_WAIT));
    EXPECT_EQ(app->status().status_text(), QStringLiteral("未选中聊天窗口"));
    EXPECT_TRUE(delivered().empty());

    // The agent selects a chat: the same client, now with a chat open.
    settle_status();
    // The copied handle keeps the first desktop within reach until the test ends, while `desktop`,
    // and delivered() with it, moves on to the new one. The new journal holds nothing from the
    // failed attempt, so one entry means the retry delivered once.
    const auto before = desktop;
    desktop = wechat_work_scene().virtual_time().install();
    retry_button()->click();
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(delivered(), std::vector<std::string> { "您好" });
    EXPECT_EQ(app->notices().current_inline_error(), nullptr);
    settle_status();
}

// The bar follows the agent: a send that failed in the phrase view is seen there, and still in
// the draft view after a switch, and back again.
TEST_F(PhraseSendTest, AFailedSendIsShownInTheViewTheAgentIsIn)
{
    SceneBuilder no_chat;
    no_chat.app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", { 100, 50, 800, 700 });
    start_with(R"({"常用": ["您好"]})", no_chat);
    app->switch_mode(QStringLiteral("phrases"));
    key(1);
    ASSERT_TRUE(wait_sent());
    // The pointer is taken once and used through all the switches: the same bar has to move from
    // view to view, not be replaced by a new one.
    QWidget* bar = app->notices().current_inline_error();
    ASSERT_NE(bar, nullptr);
    for (const char* mode : { "phrases", "ai", "phrases" }) {
        SCOPED_TRACE(mode);
        app->switch_mode(QString::fromLatin1(mode));
        // The string_view makes this compare characters; two plain `const char*` would compare
        // addresses. The casts give both branches one type.
        QWidget* shown = mode == std::string_view("ai") ? static_cast<QWidget*>(&app->draft_view())
                                                        : static_cast<QWidget*>(&app->phrase_view());
        EXPECT_TRUE(shown->isAncestorOf(bar));
        EXPECT_TRUE(bar->isVisible());
    }
}

TEST_F(PhraseSendTest, AMissingImageIsReportedWithoutRetry)
{
    const std::string gone = (home.root() / "gone.png").string();
    // One group with one phrase, and that phrase is itself a list of two blocks, hence the nested
    // arrays. The text block comes first, yet nothing may be delivered: the missing image has to
    // stop the whole phrase.
    start_with(
        Json { { "常用", Json::array({ Json::array({ make_text_block("看图"), make_image_block(gone) }) }) } }
            .dump());
    key(1);
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(error_text(),
        QStringLiteral("✕ 发送失败：图片文件不存在（图片不存在: %1）").arg(QString::fromStdString(gone)));
    EXPECT_EQ(retry_button(), nullptr);
    EXPECT_EQ(app->status().dot_colour(), QString(DOT_ERR));
    EXPECT_TRUE(delivered().empty());
}

// A due reminder waits while the agent goes on sending: its modal window would take the next
// shortcut, and that send would never happen.
TEST_F(PhraseSendTest, ADueReminderWaitsUntilTheAgentStopsSending)
{
    // The first send brings the count from 9 to 10, which makes the reminder due before the loop
    // starts.
    home.write("config.json", R"({"donation_send_count": 9})");
    start_with(R"({"常用": ["好的"]})");
    key(1);
    ASSERT_TRUE(wait_sent());
    QElapsedTimer since_last_key;
    for (int send = 0; send < 5; ++send) {
        // Each round waits the full prompt delay, long enough for a reminder that ignored the
        // agent's activity to open, and then sends again.
        QTest::qWait(DONATION_PROMPT_DELAY_MS);
        ASSERT_EQ(app->donation().window(), nullptr);
        key(1);
        // Restarted with each key, so after the loop it measures from the last one only.
        since_last_key.start();
        ASSERT_TRUE(wait_sent());
    }
    EXPECT_EQ(delivered().size(), 6u);
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->donation().window() != nullptr; }, WAIT_MS));
    // The idle time may come up to 5 % short, because a coarse timer can fire that early.
    EXPECT_GE(since_last_key.elapsed(), DONATION_IDLE_MS * 95 / 100);
    app->donation().window()->close();
}

TEST_F(PhraseSendTest, TheTenthSendOpensTheDonationWindowShortlyAfterSent)
{
    // The first send makes 9 and must open nothing; the second makes 10 and is the one that
    // counts.
    home.write("config.json", R"({"donation_send_count": 8})");
    start_with(R"({"常用": ["好的"]})");
    key(1);
    ASSERT_TRUE(wait_sent());
    EXPECT_EQ(app->donation().window(), nullptr);
    QElapsedTimer since_key;
    // Started before the key, so the time measured can only be longer than the panel's own delay,
    // never shorter.
    since_key.start();
    key(1);
    // The first send's toast may still be up with the same text, so the toast alone would not show
    // that the second send is done.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return toast_text() == QStringLiteral("已发送") && !app->send_pipeline().sending(); },
        WAIT_MS));
    EXPECT_EQ(app->donation().window(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->donation().window() != nullptr; }, WAIT_MS));
    // The send itself takes no time on the virtual clock; a coarse timer may fire 5 % early.
    EXPECT_GE(since_key.elapsed(), DONATION_PROMPT_DELAY_MS * 95 / 100);
    EXPECT_EQ(app->settings().values()["donation_send_count"], 10);
    app->donation().window()->close();
}

}  // namespace
}  // namespace quillet::panel
