// The draft view end to end: a real panel on a simulated desktop, the stand-in AI tool run as
// `tolk` from the search path, and the view's widgets driven by their names.
#include <csignal>
#include <set>

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "common/clock.h"
#include "draft_view_fixture.h"
#include "panel/look/key_names.h"
#include "panel/look/palette.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

using quillet::testing::DraftViewTest;

// Follows the main button through one whole round: read, cancel while the reply streams, then
// send. The answer is padded with blanks and a line feed to show that both the box and the
// remembered AI draft get the trimmed text.
TEST_F(DraftViewTest, ReadsTheChatAndStreamsTheTrimmedReply)
{
    set_env("TOLK_ANSWER", "  您好，我马上为您查询订单。\n");
    // The clock is fixed before the read because the summary shows the time of reading. 14:05:59
    // has to appear as 14:05, so the seconds are cut off and not rounded up.
    clock::set_now_function([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 5, 59)); });
    start_with_three_messages();
    QPushButton* primary = button(QStringLiteral("primary_button"));
    EXPECT_EQ(primary->text(), QStringLiteral("读取并生成"));
    QTest::mouseClick(primary, Qt::LeftButton);
    // No event loop has run since the click, so the button must change within the click itself.
    // That leaves no moment in which a second click could start another read.
    EXPECT_EQ(primary->text(), QStringLiteral("读取中…"));
    EXPECT_FALSE(primary->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return primary->text() == QStringLiteral("取消生成"); }, WAIT_MS));
    EXPECT_EQ(button(QStringLiteral("context_summary"))->text(), QStringLiteral("▸ 已读取 3 条 · 14:05"));
    ASSERT_TRUE(wait_status(QStringLiteral("回复已就绪，可微调后发送")));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("您好，我马上为您查询订单。"));
    EXPECT_EQ(view().ai_origin_draft(), QStringLiteral("您好，我马上为您查询订单。"));
    EXPECT_EQ(primary->text(), QStringLiteral("发送"));
    EXPECT_EQ(app->window()->findChild<QLabel*>(QStringLiteral("source_caption"))->text(),
        QStringLiteral("ⓘ 据 3 条会话生成 · 发送前请确认"));
    EXPECT_TRUE(visible(QStringLiteral("refine_toolbar")));
}

TEST_F(DraftViewTest, PiecesStreamInOrderAndTheWholeReplyReplacesWhatWasTyped)
{
    const QString answer = QStringLiteral("您好，订单已经在路上了，预计明天送达，请您留意快递电话。");
    set_env("TOLK_ANSWER", answer.toUtf8() + "\n\n");
    // A longer pause between pieces leaves time to look at the box and type into it while the
    // reply is still arriving.
    set_env("TOLK_PAUSE_MS", "60");
    start_with_three_messages();
    view().ai_read_and_generate();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The opening 您好 rules out the placeholder, which is shown in the same box before the
            // first piece.
            return box()->toPlainText().startsWith(QStringLiteral("您好"))
                && box()->toPlainText().size() >= 6;
        },
        WAIT_MS));
    // Whatever has arrived so far must be a prefix of the answer, which fails if a piece is lost,
    // doubled or out of order.
    EXPECT_TRUE(answer.startsWith(box()->toPlainText())) << box()->toPlainText().toStdString();
    // These keys land in the middle of the stream. The finished reply replaces the whole box, so
    // no trace of them may be left at the end.
    QTest::keyClicks(box(), QStringLiteral("xyz"));
    ASSERT_TRUE(wait_status(QStringLiteral("回复已就绪，可微调后发送")));
    EXPECT_EQ(box()->toPlainText(), answer);
}

// The draft set before the generation is the one undo has to bring back. The part already streamed
// is thrown away on cancel and must not come back in its place.
TEST_F(DraftViewTest, CancelEmptiesTheBoxAndUndoBringsTheEarlierDraft)
{
    set_env("TOLK_ANSWER", "这是一段很长很长的回复，会一点一点地流进草稿框里。");
    set_env("TOLK_PAUSE_MS", "300");
    start_with_three_messages();
    view().ai_set_reply(QStringLiteral("旧稿"));
    view().ai_read_and_generate();
    // The first piece replaces the placeholder.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return box()->toPlainText().startsWith(QStringLiteral("这是")); }, WAIT_MS));
    QTest::mouseClick(button(QStringLiteral("primary_button")), Qt::LeftButton);
    ASSERT_TRUE(wait_status(QStringLiteral("已取消生成")));
    EXPECT_TRUE(box()->toPlainText().isEmpty());
    EXPECT_EQ(button(QStringLiteral("primary_button"))->text(), QStringLiteral("读取并生成"));
    // The keys go to the window and not to the box, so the window's own shortcut is what restores
    // the draft.
    QTest::keyClick(app->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("旧稿"));
}

// The bar's one button depends on what was in the box. The first failure starts from an empty box
// and can only offer a retry; the second has a draft behind it and offers to restore that.
TEST_F(DraftViewTest, FailedGenerationOffersTheEarlierDraftOrARetry)
{
    set_env("TOLK_FAULT", "exit");
    start_with_three_messages();
    view().ai_read_and_generate();
    ASSERT_TRUE(wait_status(QStringLiteral("生成失败")));
    ASSERT_TRUE(visible(QStringLiteral("inline_error_bar")));
    EXPECT_EQ(button(QStringLiteral("inline_error_retry"))->text(), QStringLiteral("重试"));
    view().ai_set_reply(QStringLiteral("我写的稿"));
    view().ai_regenerate();
    ASSERT_TRUE(wait_status(QStringLiteral("生成失败")));
    auto* action = qobject_cast<QPushButton*>(visible(QStringLiteral("inline_error_retry")));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("恢复上一版"));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("我写的稿"));
}

// Whatever the placeholder showed, text put back by undo or typed after a generation that ended
// without a reply is in the box's own colour.
TEST_F(DraftViewTest, TextAfterAnUnfinishedGenerationIsInTheMainTextColour)
{
    start_with_three_messages();
    // Collects the colour of every text fragment in the box. A fragment without a foreground of
    // its own is drawn in the palette's text colour, so that one is counted for it. Comparing the
    // whole set with a single colour catches even one fragment left in another.
    const auto colours_shown = [&] {
        std::set<std::string> colours;
        for (QTextBlock block = box()->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                const QColor shown = format.hasProperty(QTextFormat::ForegroundBrush)
                    ? format.foreground().color()
                    : box()->palette().color(QPalette::Text);
                colours.insert(shown.name().toStdString());
            }
        return colours;
    };
    const std::set<std::string> main_text { QColor(TEXT_MAIN).name().toStdString() };
    // The two ways to end without a reply: the hanging tool has to be cancelled, while the one
    // that exits fails by itself.
    const struct {
        const char* name;
        const char* fault;
        bool cancel;
        QString status;
    } cases[] = {
        { "cancelled before the first piece", "hang", true, QStringLiteral("已取消生成") },
        { "failed", "exit", false, QStringLiteral("生成失败") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_env("TOLK_FAULT", c.fault);
        view().ai_set_reply(QStringLiteral("旧稿"));
        view().ai_read_and_generate();
        // The placeholder must have been on screen first, since its colour is the one that could
        // stay behind in the box.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return box()->toPlainText().contains(QStringLiteral("AI 正在生成回复")); }, WAIT_MS));
        if (c.cancel)
            view().ai_cancel_generation();
        ASSERT_TRUE(wait_status(c.status));

        QTest::keyClick(app->window(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(box()->toPlainText(), QStringLiteral("旧稿"));
        EXPECT_EQ(colours_shown(), main_text);
        // Typing into an emptied box takes over the character format left at the cursor, a
        // different path from undo, which puts a whole text back. Both have to end in the main
        // colour.
        view().ai_clear_reply();
        QTest::keyClicks(box(), QStringLiteral("new"));
        ASSERT_EQ(box()->toPlainText(), QStringLiteral("new"));
        EXPECT_EQ(colours_shown(), main_text);
        // Empties the box again so that the next row starts without the typed text.
        view().ai_clear_reply();
    }
}

TEST_F(DraftViewTest, RefinementAndItsUndo)
{
    set_env("TOLK_ANSWER", "您好，已为您加急处理。");
    start(wechat_work_scene());
    view().ai_set_reply(QStringLiteral("好的我看看"));
    QTest::mouseClick(button(QStringLiteral("refine_formal")), Qt::LeftButton);
    // A refinement has no chat to read, so the button goes straight to cancel without the reading
    // state in between.
    EXPECT_EQ(button(QStringLiteral("primary_button"))->text(), QStringLiteral("取消生成"));
    ASSERT_TRUE(wait_status(
        QStringLiteral("已改写，可继续微调或发送（%1 撤销）").arg(command_key_text(QStringLiteral("Z")))));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("您好，已为您加急处理。"));
    EXPECT_TRUE(visible(QStringLiteral("undo_button")));
    QTest::mouseClick(button(QStringLiteral("undo_button")), Qt::LeftButton);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("好的我看看"));
    // The history held just the one earlier draft. Once that is restored there is nothing left to
    // undo, and the button goes away.
    EXPECT_FALSE(visible(QStringLiteral("undo_button")));
}

TEST_F(DraftViewTest, CancelledRefinementPutsTheDraftBack)
{
    set_env("TOLK_ANSWER", "改好的稿");
    set_env("TOLK_PAUSE_MS", "100");
    start(wechat_work_scene());
    view().ai_set_reply(QStringLiteral("原稿"));
    view().ai_refine(QStringLiteral("更口语化"));
    EXPECT_EQ(status(), QStringLiteral("正在改写：更口语化"));
    // Cancelling only asks the tool to stop: the status first says that the cancel is under way,
    // and the end is reported later from the event loop.
    view().ai_cancel_generation();
    EXPECT_EQ(status(), QStringLiteral("正在取消…"));
    // A change made between the request and the end of the cancel is lost, because the draft from
    // before the refinement is put back over it.
    box()->setPlainText(QStringLiteral("改动中"));
    ASSERT_TRUE(wait_status(QStringLiteral("改写已取消")));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("原稿"));
}

// None of these calls may start the tool or change the box. Each refusal sets its own status text,
// and undo with an empty history leaves the box empty.
TEST_F(DraftViewTest, EmptyInputsAreCaughtOnTheStatusLine)
{
    start(wechat_work_scene());
    view().ai_refine(QStringLiteral("更正式"));
    EXPECT_EQ(status(), QStringLiteral("没有可改写的草稿，请先生成或输入回复"));
    view().ai_refine_custom();
    EXPECT_EQ(status(), QStringLiteral("请先输入自定义修改要求"));
    view().ai_undo_draft();
    EXPECT_TRUE(box()->toPlainText().isEmpty());
}

TEST_F(DraftViewTest, InsertsPhrasesAsText)
{
    start(wechat_work_scene());
    const Json images_only = Json::array({ Json { { "type", "image" }, { "path", "/tmp/a.png" } } });
    // A phrase made only of images adds no text, yet the panel still switches to the draft view,
    // where the reason is shown.
    view().insert_phrase_to_draft(images_only);
    EXPECT_EQ(app->mode(), QStringLiteral("ai"));
    EXPECT_EQ(status(), QStringLiteral("该话术无可插入的文本内容"));
    // A phrase may be a plain string or an array of blocks. Each insertion goes on a line of its
    // own after the existing text, and the blanks after 第二句 are trimmed.
    view().insert_phrase_to_draft(Json("第一句"));
    view().insert_phrase_to_draft(Json::array({ Json { { "type", "text" }, { "content", "第二句  " } },
        Json { { "type", "image" }, { "path", "/tmp/a.png" } } }));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("第一句\n第二句"));
    EXPECT_EQ(status(), QStringLiteral("已插入话术到草稿台，可编辑后发送；图片块未插入（草稿台仅支持文本）"));
    // Inserted phrases do not count as an AI draft, so the origin stays empty.
    EXPECT_TRUE(view().ai_origin_draft().isEmpty());
}

TEST_F(DraftViewTest, TargetChangeDuringAGenerationLetsItLand)
{
    set_env("TOLK_ANSWER", "稍后答复");
    set_env("TOLK_PAUSE_MS", "100");
    start_with_three_messages();
    view().ai_read_and_generate();
    // The target may change only once the chat has been read and the tool is running, since the
    // test is about a reply already on its way.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return button(QStringLiteral("primary_button"))->text() == QStringLiteral("取消生成"); },
        WAIT_MS));
    // The reset replaces the summary of what was read, but it neither cancels the running
    // generation nor keeps its reply out of the box.
    view().reset_for_new_target();
    EXPECT_EQ(button(QStringLiteral("context_summary"))->text(), QStringLiteral("▸ 已切换 IM，请重新读取"));
    ASSERT_TRUE(wait_status(QStringLiteral("回复已就绪，可微调后发送")));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("稍后答复"));
}

TEST_F(DraftViewTest, ToolKilledMidStreamShowsTheFailureAndKeepsTheEarlierDraft)
{
    set_env("TOLK_ANSWER", "这是一段会被中途打断的很长很长的回复。");
    set_env("TOLK_PAUSE_MS", "300");
    // Logging has to be switched on before the generation starts, because the process id needed
    // for the kill comes from that log.
    log_standin_runs();
    start_with_three_messages();
    view().ai_set_reply(QStringLiteral("旧稿"));
    view().ai_read_and_generate();
    // Text from the answer in the box proves that the tool is running and has sent a piece, so the
    // kill falls in the middle of the stream.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return box()->toPlainText().startsWith(QStringLiteral("这是")); }, WAIT_MS));
    const std::vector<Json> runs = standin_runs();
    ASSERT_EQ(runs.size(), 1u);
    // SIGKILL cannot be caught, so the tool gets no chance to report an error or finish its
    // output. The panel has to notice the broken run by itself.
    ASSERT_EQ(::kill(runs.front()["pid"].get<pid_t>(), SIGKILL), 0);

    ASSERT_TRUE(wait_status(QStringLiteral("生成失败")));
    // The partial reply is dropped and not kept as a draft, and it is not remembered as the AI's
    // version either.
    EXPECT_TRUE(box()->toPlainText().isEmpty());
    EXPECT_TRUE(view().ai_origin_draft().isEmpty());
    EXPECT_EQ(button(QStringLiteral("primary_button"))->text(), QStringLiteral("读取并生成"));
    // The cast gives null both when the button is hidden and when it is some other widget, so the
    // one check covers both.
    auto* action = qobject_cast<QPushButton*>(visible(QStringLiteral("inline_error_retry")));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("恢复上一版"));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("旧稿"));
    EXPECT_EQ(button(QStringLiteral("primary_button"))->text(), QStringLiteral("发送"));
}

// No call on the interface thread waits for the AI tool: the loop keeps running timers while a
// tool that answers nothing works through a generation and then a refinement.
TEST_F(DraftViewTest, EventLoopRunsTimersWhileTheToolWorks)
{
    set_env("TOLK_FAULT", "hang");
    set_env("TOLK_SLEEP", "8");
    start_with_three_messages();
    QPushButton* primary = button(QStringLiteral("primary_button"));
    int ticks = 0;
    qint64 longest_gap_ms = 0;
    QElapsedTimer since_tick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        // restart() returns the time since the previous tick and begins the next measurement, so a
        // stalled loop shows up as one long gap.
        longest_gap_ms = std::max(longest_gap_ms, since_tick.restart());
    });
    // A fatal assertion in here leaves only this lambda and not the test, so the steps after the
    // call still run.
    const auto loop_runs_while_the_tool_works = [&](const char* phase) {
        SCOPED_TRACE(phase);
        ASSERT_TRUE(QTest::qWaitFor([&] { return primary->text() == QStringLiteral("取消生成"); }, WAIT_MS));
        ticks = 0;
        since_tick.start();
        ticker.start();
        // Twenty-five ticks at 10 ms need about 250 ms of a running loop. The label checked
        // afterwards shows that the tool had not ended in the meantime, so the ticks do overlap
        // with its work.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 25; }, WAIT_MS));
        ticker.stop();
        EXPECT_EQ(primary->text(), QStringLiteral("取消生成"));  // the tool is still at work
        // The longest gap is only recorded with the test result and not checked, so a slow machine
        // does not fail the test.
        RecordProperty(std::string(phase) + "_longest_gap_ms", static_cast<int>(longest_gap_ms));
    };

    view().ai_read_and_generate();
    loop_runs_while_the_tool_works("generation");
    view().ai_cancel_generation();
    ASSERT_TRUE(wait_status(QStringLiteral("已取消生成")));

    view().ai_set_reply(QStringLiteral("好的"));
    view().ai_refine(QStringLiteral("更正式"));
    loop_runs_while_the_tool_works("refinement");
    // Unlike the generation, the refinement is not cancelled. It is left to run until the tool
    // ends without an answer, which has to be reported as a failure.
    ASSERT_TRUE(wait_status(QStringLiteral("改写失败")));
}

TEST_F(DraftViewTest, AReadWithoutMessagesSaysWhatToDo)
{
    struct Case {
        const char* name;
        platform::SceneBuilder scene;
        QString summary;
        QString error;
        QString action;
        QString client;
    };
    // This chat is open and holds a message, so the missing permission is the only reason why
    // nothing is read.
    platform::SceneBuilder wechat;
    wechat.permissions(true, false)
        .installed("/Applications", { "WeChat.app" })
        .app("微信", "com.tencent.xinWeChat", 300)
        .client("wechat")
        .window(3001, "微信", { 500, 200, 900, 700 })
        .chat("李四")
        .message("李四", "10:30", "在吗");
    // Here the program has a window but no chat in it. Permissions are left as the builder sets
    // them, so the advice must be to open a chat.
    platform::SceneBuilder no_chat;
    no_chat.installed("/Applications", { "企业微信.app" })
        .app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", { 100, 50, 800, 700 });
    // The same status line covers both causes, so the summary, the bar's text and its button have
    // to tell them apart: a missing permission leads to the settings, a missing chat to another
    // try.
    const Case cases[] = {
        { "WeChat without screen recording", wechat, QStringLiteral("▸ 需要屏幕录制权限"),
            QStringLiteral("✕ 需要屏幕录制权限才能读取微信消息"), QStringLiteral("去开启"),
            QStringLiteral("微信") },
        { "no chat open", no_chat, QStringLiteral("▸ 未读取到消息 · 请先打开聊天"),
            QStringLiteral("✕ 请先在 企业微信 中打开一个聊天窗口"), QStringLiteral("重试"),
            QStringLiteral("企业微信") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.scene);
        settle_status();  // the status check's own notice comes first and is replaced
        view().ai_read_and_generate();
        ASSERT_TRUE(wait_status(QStringLiteral("未读取到聊天内容")));
        EXPECT_EQ(button(QStringLiteral("context_summary"))->text(), c.summary);
        auto* message = qobject_cast<QLabel*>(visible(QStringLiteral("inline_error_message")));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), c.error);
        auto* action = qobject_cast<QPushButton*>(visible(QStringLiteral("inline_error_retry")));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), c.action);
        EXPECT_EQ(app->window()->findChild<QPlainTextEdit*>(QStringLiteral("context_box"))->toPlainText(),
            QStringLiteral("未读取到消息。请先切到 %1，打开一个聊天窗口，再点击底部「读取并生成」。")
                .arg(c.client));
        EXPECT_EQ(button(QStringLiteral("primary_button"))->text(), QStringLiteral("读取并生成"));
        settle_status();
        // Each row needs a panel built on its own scene, so the old one is destroyed before the
        // next start.
        app.reset();
    }
}

// A program read by recognition on a desktop without the recognizer's language data: the read
// fails with that cause in the bar, not as a chat without messages.
TEST_F(DraftViewTest, RecognitionWithoutItsLanguageDataNamesWhatToInstall)
{
    const std::string missing
        = "文字识别不可用：缺少 tesseract 语言包 chi_sim（请安装 tesseract-ocr-chi-sim）";
    // The profile describes a program known only by its process name, and it is written before the
    // panel starts.
    home.write("client_profiles.json",
        R"({"programs": [{"id": "chatter", "name": "Chatter", "process_names": ["chatter"]}]})");
    start(platform::SceneBuilder()
              .app("chatter", "org.chatter", 700)
              .window(7001, "chatter", { 300, 100, 900, 700 })
              .set("/text_recognition/error", missing));
    settle_status();
    view().ai_read_and_generate();
    ASSERT_TRUE(wait_status(QStringLiteral("读取失败")));
    auto* message = qobject_cast<QLabel*>(visible(QStringLiteral("inline_error_message")));
    ASSERT_TRUE(message);
    // The recognizer's own message must reach the user unchanged behind the ✕, since it names the
    // package to install.
    EXPECT_EQ(message->text(), QStringLiteral("✕ ") + QString::fromStdString(missing));
    auto* action = qobject_cast<QPushButton*>(visible(QStringLiteral("inline_error_retry")));
    ASSERT_TRUE(action);
    // Installing the language data happens outside the panel, so the button offers to read again.
    EXPECT_EQ(action->text(), QStringLiteral("重试"));
}

}  // namespace
}  // namespace quillet::panel
