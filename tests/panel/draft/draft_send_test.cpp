// The draft's hand-off: the draft diff record written once the send succeeded and only for an AI
// draft, the send through the pipeline into the simulated chat, and Ctrl+Z inside the draft box.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/paths.h"
#include "draft_view_fixture.h"
#include "panel/look/key_names.h"
#include "panel/shell/send_pipeline.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

using quillet::testing::DraftViewTest;
using quillet::testing::slurp;

class DraftSendTest : public DraftViewTest {
protected:
    std::vector<Json> records() const
    {
        std::vector<Json> lines;
        std::istringstream in(slurp(paths::draft_diff_file()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(Json::parse(line));
        return lines;
    }
    // Presses "发送" and waits until the send has ended.
    void press_send()
    {
        QPushButton* primary = button(QStringLiteral("primary_button"));
        ASSERT_EQ(primary->text(), QStringLiteral("发送"));
        QTest::mouseClick(primary, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return primary->text() == QStringLiteral("发送"); }, WAIT_MS));
    }
    void generate()
    {
        view().ai_read_and_generate();
        ASSERT_TRUE(wait_status(QStringLiteral("回复已就绪，可微调后发送")));
    }
};

TEST_F(DraftSendTest, AnAiDraftWritesOneRecordAndASecondSendNone)
{
    set_env("TOLK_ANSWER", "您好，订单已发货。");
    start_with_three_messages();
    generate();
    set_env("TOLK_ANSWER", "您好，订单已发货，请留意物流。");
    view().ai_refine(QStringLiteral("更正式"));
    ASSERT_TRUE(wait_status(
        QStringLiteral("已改写，可继续微调或发送（%1 撤销）").arg(command_key_text(QStringLiteral("Z")))));
    box()->appendPlainText(QString());  // the agent's stray line feed is not sent

    QPushButton* primary = button(QStringLiteral("primary_button"));
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(primary->text(), QStringLiteral("发送中…"));
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_TRUE(view().ai_origin_draft().isEmpty());
    EXPECT_TRUE(view().draft_history().empty());
    EXPECT_FALSE(visible(QStringLiteral("undo_button")));
    EXPECT_TRUE(app->window()->findChild<QLabel*>(QStringLiteral("source_caption"))->text().isEmpty());

    // The record is written once the reply has reached the chat.
    ASSERT_TRUE(QTest::qWaitFor([&] { return primary->text() == QStringLiteral("发送"); }, WAIT_MS));
    ASSERT_EQ(records().size(), 1u);
    const Json record = records().front();
    EXPECT_EQ(record["original"], "您好，订单已发货。");
    EXPECT_EQ(record["sent"], "您好，订单已发货，请留意物流。");
    EXPECT_EQ(record["client_id"], "wechat_work");
    EXPECT_EQ(record["context_msgs"], 3);
    EXPECT_EQ(record["source"], "ai_reply");
    EXPECT_EQ(record["edited"], true);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("您好，订单已发货，请留意物流。\n"));  // it stays
    press_send();
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(delivered(),
        (std::vector<std::string> { "您好，订单已发货，请留意物流。", "您好，订单已发货，请留意物流。" }));
}

// A reply that never reached the customer is not in the log; its retry, once it goes out, is.
TEST_F(DraftSendTest, AFailedSendWritesNoRecordAndItsSuccessfulRetryOne)
{
    set_env("TOLK_ANSWER", "您好，订单已发货。");
    start_with_three_messages();
    generate();
    desktop->set_accessibility_trusted(false);
    press_send();
    EXPECT_TRUE(delivered().empty());
    EXPECT_FALSE(std::filesystem::exists(paths::draft_diff_file()));

    desktop->set_accessibility_trusted(true);
    QPushButton* retry = app->window()->findChild<QPushButton*>(QStringLiteral("inline_error_retry"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered().empty(); }, WAIT_MS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->send_pipeline().sending(); }, WAIT_MS));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()["original"], "您好，订单已发货。");
    EXPECT_EQ(records().front()["sent"], "您好，订单已发货。");
}

TEST_F(DraftSendTest, ATextTypedAfterClearingIsStillRecordedAgainstTheAiDraft)
{
    set_env("TOLK_ANSWER", "您好，马上处理。");
    start_with_three_messages();
    generate();
    view().ai_clear_reply();
    box()->setPlainText(QStringLiteral("我自己写的回复"));
    press_send();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()["original"], "您好，马上处理。");
    EXPECT_EQ(records().front()["sent"], "我自己写的回复");
}

TEST_F(DraftSendTest, DraftsNotFromTheAiOrBlankWriteNothing)
{
    start(wechat_work_scene());
    box()->setPlainText(QStringLiteral(" \u3000\n"));
    view().ai_send_reply();
    EXPECT_EQ(toast_text(), QStringLiteral("请先生成或输入回复内容"));
    EXPECT_FALSE(app->send_pipeline().sending());

    // A restored or typed draft has no AI draft behind it.
    box()->setPlainText(QStringLiteral("手写的回复"));
    press_send();
    EXPECT_FALSE(std::filesystem::exists(paths::draft_diff_file()));
    EXPECT_EQ(delivered(), std::vector<std::string> { "手写的回复" });
}

// Ctrl+Z belongs to the draft history everywhere in the window, the draft box included: the box's
// own undo would otherwise take the keys there.
TEST_F(DraftSendTest, CtrlZInTheDraftBoxUndoesTheDraft)
{
    set_env("TOLK_ANSWER", "您好，已为您加急处理。");
    start(wechat_work_scene());
    view().ai_set_reply(QStringLiteral("好的我看看"));
    view().ai_refine(QStringLiteral("更正式"));
    ASSERT_TRUE(wait_status(
        QStringLiteral("已改写，可继续微调或发送（%1 撤销）").arg(command_key_text(QStringLiteral("Z")))));
    box()->setFocus();
    box()->moveCursor(QTextCursor::End);
    QTest::keyClicks(box(), QStringLiteral("ok"));
    ASSERT_EQ(box()->toPlainText(), QStringLiteral("您好，已为您加急处理。ok"));

    QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("好的我看看"));
    EXPECT_EQ(toast_text(), QStringLiteral("已恢复上一版"));
    // With the history empty the keys change nothing, not even by the box's own undo.
    QTest::keyClicks(box(), QStringLiteral("!"));
    const QString typed = box()->toPlainText();
    QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box()->toPlainText(), typed);
}

}  // namespace
}  // namespace quillet::panel
