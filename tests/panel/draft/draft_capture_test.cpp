// The knowledge capture from the draft view: the stand-in AI tool's extraction fills the form,
// the form's checks and warnings, and a saved note that the real index then finds.
#include <filesystem>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/clock.h"
#include "draft_view_fixture.h"
#include "kb/index/index_refresh.h"
#include "kb/search/kb_search.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/menu_frame.h"
#include "panel/support/modal.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

namespace fs = std::filesystem;
using quillet::testing::DraftViewTest;
using quillet::testing::when_modal_shown;

// The JSON sits inside a Markdown code fence, so the form is filled only if the fence is stripped
// before parsing.
const QString FENCED_ENTRY = QStringLiteral("```json\n{\"title\": \"退货运费\", \"scenario\": "
                                            "\"客户问退货的运费谁出\", \"tags\": [\"售后\", \"运费\"]}\n```");

// Fixture for the capture tests: a fixed clock, an empty vault folder and helpers that reach the
// form's fields by object name.
class DraftCaptureTest : public DraftViewTest {
protected:
    void SetUp() override
    {
        DraftViewTest::SetUp();
        // Notes are named after the date, so a fixed time makes names such as 2026-03-05-退货运费.md
        // predictable.
        clock::set_now_function([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 30)); });
        vault = home.root() / "vault";
        fs::create_directories(vault);
    }
    void TearDown() override
    {
        // Index updates run in the background and may still be reading the vault, so they have to
        // end before the base class takes its surroundings down.
        kb::wait_for_background_updates();
        DraftViewTest::TearDown();
    }

    void start_with_draft(const QString& draft)
    {
        // The panel starts first because both the settings and the view are reached through it. A
        // test that needs another vault path sets it after this call.
        start_with_three_messages();
        app->settings().set_kb_vault_path(vault.string());
        view().ai_set_reply(draft);
    }
    template <typename T> static T* field(QDialog* form, const char* name)
    {
        // Yields null when the form has no child of that name and type. The callers use the result
        // unchecked, so names and widget types here must follow the form.
        return form->findChild<T*>(QLatin1StringView(name));
    }
    static void click(QDialog* form, const char* name)
    {
        QTest::mouseClick(field<QPushButton>(form, name), Qt::LeftButton);
    }
    fs::path notes() const { return vault / "IM回复记录"; }
    std::size_t note_count() const
    {
        // The notes folder does not exist until a note is saved, and iterating over a missing
        // folder would throw, so absence counts as 0.
        return fs::exists(notes()) ? std::distance(fs::directory_iterator(notes()), fs::directory_iterator())
                                   : 0;
    }
    bool panel_on_top() const { return app->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    bool wait_form_closed() const
    {
        // The form counts as closed once no modal widget is active in the whole application, so
        // this also waits for any other dialog to go.
        return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, WAIT_MS);
    }

    fs::path vault;
};

TEST_F(DraftCaptureTest, FencedAnswerFillsTheFormAndTheSavedNoteIsFound)
{
    set_env("TOLK_ANSWER", FENCED_ENTRY.toUtf8());
    log_standin_runs();
    start_with_draft(QStringLiteral("  七天无理由退货的运费由我们承担。\n"));
    ASSERT_TRUE(panel_on_top());
    // The checks inside the callback count for nothing if the form never opens; this flag,
    // asserted below, rules that out.
    bool answered = false;
    when_modal_shown(
        [&](QDialog* form) {
            answered = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("存入知识库"));
            EXPECT_EQ(field<QLineEdit>(form, "kb_title")->text(), QStringLiteral("退货运费"));
            EXPECT_EQ(field<QPlainTextEdit>(form, "kb_scenario")->toPlainText(),
                QStringLiteral("客户问退货的运费谁出"));
            EXPECT_EQ(field<QLineEdit>(form, "kb_tags")->text(), QStringLiteral("售后, 运费"));
            // The draft was set with leading spaces and a trailing newline; the form shows it
            // trimmed.
            EXPECT_EQ(field<QPlainTextEdit>(form, "kb_reply")->toPlainText(),
                QStringLiteral("七天无理由退货的运费由我们承担。"));
            EXPECT_EQ(field<QLabel>(form, "kb_source")->text(), QStringLiteral("企业微信"));
            // While the form is open the panel gives up staying on top, and it takes that back
            // once the form has closed.
            EXPECT_FALSE(panel_on_top());
            // The doubled comma leaves an empty tag between 运费 and 退货. It has to be dropped, so
            // that the note lists three tags and not four.
            field<QLineEdit>(form, "kb_tags")->setText(QStringLiteral("售后, 运费,,退货"));
            click(form, "kb_save");
        },
        WAIT_MS);
    // Chosen twice quickly: one extraction only.
    view().ai_kb_capture_async();
    view().ai_kb_capture_async();
    // The toast appears only after the note is saved, so waiting for it covers extraction, form
    // and save together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast_text().isEmpty(); }, WAIT_MS));
    ASSERT_TRUE(answered);
    EXPECT_EQ(toast_text(), QStringLiteral("已存入知识库：2026-03-05-退货运费.md"));
    EXPECT_TRUE(panel_on_top());
    EXPECT_EQ(standin_runs().size(), 1u);

    const std::string note = quillet::testing::slurp(notes() / "2026-03-05-退货运费.md");
    EXPECT_NE(note.find("tags: [\"售后\", \"运费\", \"退货\"]"), std::string::npos) << note;
    EXPECT_NE(note.find("source: \"企业微信\""), std::string::npos) << note;
    // Saving hands the indexing to the background, so a search made before this wait could miss
    // the new note.
    kb::wait_for_background_updates();
    // The words searched for stand in the reply, not in the title, so the hit shows that the
    // note's body was indexed.
    const auto hits = kb::search("无理由退货", vault.string());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().title, "退货运费");
}

TEST_F(DraftCaptureTest, NoVaultFolderStopsBeforeAnyRun)
{
    log_standin_runs();
    start_with_draft(QStringLiteral("好的"));
    // Replaces the path that start_with_draft has just set. Cloud mode is chosen as well, to show
    // that a capture needs a local vault folder even then.
    app->settings().set_kb_vault_path("");
    app->settings().set_kb_mode("cloud");
    // The warning comes up within the capture call itself, so its answer has to be queued
    // beforehand, and the result can be checked without waiting.
    queue_dialog_answer({});
    view().ai_kb_capture_async();
    ASSERT_EQ(answered_dialogs().size(), 1u);
    EXPECT_EQ(answered_dialogs().front().title, QStringLiteral("提示"));
    EXPECT_EQ(answered_dialogs().front().message, QStringLiteral("请先在设置中配置知识库路径"));
    EXPECT_TRUE(standin_runs().empty());
}

TEST_F(DraftCaptureTest, AnswerThatIsNotJsonOpensAnEmptyFormWhoseBlankTitleIsRefused)
{
    set_env("TOLK_ANSWER", "这不是 JSON");
    start_with_draft(QStringLiteral("您好，已为您登记。"));
    bool answered = false;
    when_modal_shown(
        [&](QDialog* form) {
            answered = true;
            EXPECT_TRUE(field<QLineEdit>(form, "kb_title")->text().isEmpty());
            EXPECT_TRUE(field<QPlainTextEdit>(form, "kb_scenario")->toPlainText().isEmpty());
            EXPECT_TRUE(field<QLineEdit>(form, "kb_tags")->text().isEmpty());
            EXPECT_EQ(
                field<QPlainTextEdit>(form, "kb_reply")->toPlainText(), QStringLiteral("您好，已为您登记。"));
            // The title is made of ordinary spaces and U+3000, the full-width space of Chinese
            // text; both must count as blank.
            field<QLineEdit>(form, "kb_title")->setText(QStringLiteral(" \u3000 "));
            queue_dialog_answer({});
            click(form, "kb_save");
            EXPECT_TRUE(form->isVisible());
            // A refused save leaves the form open, so the test has to cancel it or the modal
            // dialog would stay up.
            click(form, "kb_cancel");
        },
        WAIT_MS);
    view().ai_kb_capture_async();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, WAIT_MS));
    // The flag is set at the start of the callback, while the form is still open, so its closing
    // needs a wait of its own.
    ASSERT_TRUE(wait_form_closed());
    ASSERT_EQ(answered_dialogs().size(), 1u);
    EXPECT_EQ(answered_dialogs().front().message, QStringLiteral("标题不能为空"));
    EXPECT_EQ(note_count(), 0u);
    EXPECT_TRUE(toast_text().isEmpty());
    EXPECT_TRUE(panel_on_top());
}

// A folder that cannot be written keeps the form open with what was entered; the folder in
// force at the next press of the button is used.
TEST_F(DraftCaptureTest, WriteFailureKeepsTheFormForAnotherTry)
{
    set_env("TOLK_ANSWER", FENCED_ENTRY.toUtf8());
    start_with_draft(QStringLiteral("运费我们承担。"));
    // A regular file stands where the vault should be, so no folder can be made beneath it. Unlike
    // a folder without write permission, this fails for every user, root included.
    const fs::path blocked = home.write("not-a-folder", "x");
    app->settings().set_kb_vault_path(blocked.string());
    bool answered = false;
    when_modal_shown(
        [&](QDialog* form) {
            answered = true;
            // This title differs from the one in the AI's answer, so finding it after the failure
            // proves that the user's entry was kept and the form was not filled afresh.
            field<QLineEdit>(form, "kb_title")->setText(QStringLiteral("运费说明"));
            queue_dialog_answer({});
            click(form, "kb_save");
            ASSERT_TRUE(form->isVisible());
            EXPECT_EQ(field<QLineEdit>(form, "kb_title")->text(), QStringLiteral("运费说明"));
            app->settings().set_kb_vault_path(vault.string());
            click(form, "kb_save");
        },
        WAIT_MS);
    view().ai_kb_capture_async();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast_text().isEmpty(); }, WAIT_MS));
    ASSERT_TRUE(answered);
    // Exactly one dialog means that the second save, into the real vault, gave no warning.
    ASSERT_EQ(answered_dialogs().size(), 1u);
    const QString warning = answered_dialogs().front().message;
    EXPECT_TRUE(warning.startsWith(QStringLiteral("写入失败："))) << warning.toStdString();
    // The cause comes first; the long path follows on its own line.
    EXPECT_FALSE(warning.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("not-a-folder")))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("not-a-folder")));
    EXPECT_EQ(toast_text(), QStringLiteral("已存入知识库：2026-03-05-运费说明.md"));
    EXPECT_EQ(note_count(), 1u);
}

TEST_F(DraftCaptureTest, TheOverflowMenuOffersTheCaptureOnceThereIsADraft)
{
    set_env("TOLK_ANSWER", FENCED_ENTRY.toUtf8());
    start_with_draft(QString());
    // Opens the overflow menu anew, checks its entries in order and returns the label of the
    // capture row, or null if the menu or row is missing. The return type is spelled out because
    // the lambda returns both nullptr and a QLabel pointer.
    const auto capture_row = [&]() -> QLabel* {
        for (MenuFrame* open : app->window()->findChildren<MenuFrame*>())
            open->close_menu();
        // Widgets released with deleteLater stay in the tree until their deletion event is
        // handled. Handling it now keeps the search below from finding the previous menu.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        button(QStringLiteral("draft_overflow_button"))->click();
        auto* menu = app->window()->findChild<MenuFrame*>(QStringLiteral("popup_menu"));
        if (!menu)
            return nullptr;
        QStringList labels;
        QLabel* row = nullptr;
        for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label"))) {
            labels << label->text();
            if (label->text() == QStringLiteral("存入知识库…"))
                row = label;
        }
        EXPECT_EQ(labels,
            (QStringList { QStringLiteral("重新生成"), QStringLiteral("复制草稿"),
                QStringLiteral("存入知识库…"), QStringLiteral("清空草稿") }));
        return row;
    };
    QLabel* row = capture_row();
    ASSERT_TRUE(row);
    // Without a draft the row is still listed, merely disabled, so the list of labels is the same
    // in both states.
    EXPECT_TRUE(row->property("disabled_item").toBool());

    view().ai_set_reply(QStringLiteral("运费我们承担。"));
    // The row has to be fetched again: the earlier pointer belongs to a menu that this call closes
    // and deletes.
    row = capture_row();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->property("disabled_item").toBool());
    bool opened = false;
    when_modal_shown(
        [&](QDialog* form) {
            opened = true;
            click(form, "kb_cancel");
        },
        WAIT_MS);
    // The label only shows the text; its parent widget is the menu row that takes the click.
    QTest::mouseClick(row->parentWidget(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, WAIT_MS));
    ASSERT_TRUE(wait_form_closed());
    EXPECT_EQ(note_count(), 0u);
}

}  // namespace
}  // namespace quillet::panel
