/*
 * Opens the input, confirm and alert dialogs for real and answers them from inside their modal
 * loop. The calls that open a dialog return only once it is closed, so a test first hands
 * when_modal_shown a callback that inspects the dialog and closes it, and checks the outcome
 * afterwards. Other tests go through Notices and cover placement, the panel giving up its place on
 * top while a dialog is open, and queued answers that keep dialogs from opening at all.
 */
#include <functional>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "panel/notices/alert_dialog.h"
#include "panel/notices/confirm_dialog.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/input_dialog.h"
#include "panel/notices/notices.h"
#include "panel/support/modal.h"
#include "panel/support/panel_fixture.h"
#include "panel/window/placement.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;
using quillet::testing::when_modal_shown;

// Finds a dialog's widget by type and object name, so those names are a contract between the
// dialogs and these tests. The result is null if nothing matches.
template <typename T> T* part(QDialog* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Ways of answering a dialog that is on screen.
enum class Answer { return_key, escape_key, confirm_button, cancel_button, window_close };

// Must be called while the dialog is open, from a when_modal_shown callback. Keys are sent to the
// dialog itself, not to the widget with the focus, so the dialog has to handle Return and Escape.
void give(QDialog* dialog, Answer answer)
{
    switch (answer) {
    case Answer::return_key:
        QTest::keyClick(dialog, Qt::Key_Return);
        break;
    case Answer::escape_key:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Answer::confirm_button:
        QTest::mouseClick(part<QPushButton>(dialog, "dialog_confirm"), Qt::LeftButton);
        break;
    case Answer::cancel_button:
        QTest::mouseClick(part<QPushButton>(dialog, "dialog_cancel"), Qt::LeftButton);
        break;
    case Answer::window_close:
        dialog->close();
        break;
    }
}

class DialogsTest : public PanelFixture { };

TEST_F(DialogsTest, InputGivesTheTextAsTypedWhenConfirmedAndNoneOtherwise)
{
    struct Case {
        const char* name;
        QString typed;
        Answer answer;
        // None means not confirmed, an empty text means confirmed with an empty field, and callers
        // must be able to tell them apart. Qt's comparison treats null and empty strings as equal,
        // so QString() accepts either.
        std::optional<QString> result;
    };
    // The first text has a plain space in front and an ideographic one (U+3000) behind; both must
    // come back, so the dialog may not trim.
    const Case cases[] = {
        { "return keeps white space", QStringLiteral(" 售后组\u3000"), Answer::return_key,
            QStringLiteral(" 售后组\u3000") },
        { "confirm button", QStringLiteral("新分组"), Answer::confirm_button, QStringLiteral("新分组") },
        { "empty field confirmed", QString(), Answer::return_key, QString() },
        { "escape", QStringLiteral("x"), Answer::escape_key, std::nullopt },
        { "cancel button", QStringLiteral("x"), Answer::cancel_button, std::nullopt },
        { "window closed", QStringLiteral("x"), Answer::window_close, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        when_modal_shown([&](QDialog* dialog) {
            auto* field = part<QLineEdit>(dialog, "dialog_field");
            // The test never sets the focus: the field has to get it by itself so that the user
            // can type at once. Focus can arrive after the dialog is shown, hence the wait.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->focusWidget() == field; }));
            field->insert(c.typed);
            give(dialog, c.answer);
        });
        const std::optional<QString> result
            = InputDialog(root.get(), QStringLiteral("新建分组"), QStringLiteral("分组名称：")).get_input();
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DialogsTest, ConfirmIsTrueOnlyWhenConfirmed)
{
    const std::pair<Answer, bool> cases[] = {
        { Answer::return_key, true },
        { Answer::confirm_button, true },
        { Answer::escape_key, false },
        { Answer::cancel_button, false },
        { Answer::window_close, false },
    };
    for (const auto& [answer, result] : cases) {
        // The trace shows the position in Answer, from 0 for return_key to 4 for window_close.
        SCOPED_TRACE(static_cast<int>(answer));
        // The init capture copies the value, because C++17 doesn't let a lambda capture a
        // structured binding by name.
        when_modal_shown([answer = answer](QDialog* dialog) { give(dialog, answer); });
        EXPECT_EQ(
            ConfirmDialog(root.get(), QStringLiteral("删除分组"), QStringLiteral("确定删除？")).get_result(),
            result);
    }
}

TEST_F(DialogsTest, DestructiveConfirmationPaintsItsConfirmButtonRed)
{
    for (const auto& [destructive, face] :
        { std::pair { false, QColor(0x2B5CE6) }, std::pair { true, QColor(0xE53E3E) } }) {
        SCOPED_TRACE(destructive);
        QColor painted;
        QString labels;
        when_modal_shown([&](QDialog* dialog) {
            auto* confirm = part<QPushButton>(dialog, "dialog_confirm");
            // Halfway across and 3 pixels below the top edge: on the face, above the text and
            // clear of the corners.
            painted = confirm->grab().toImage().pixelColor(confirm->width() / 2, 3);
            // Both labels are joined so that one comparison covers them and their roles: confirm
            // text first, then cancel.
            labels = confirm->text() + part<QPushButton>(dialog, "dialog_cancel")->text();
            EXPECT_EQ(confirm->size(), QSize(80, 32));
            give(dialog, Answer::escape_key);
        });
        ConfirmDialog(root.get(), QStringLiteral("删除话术"), QStringLiteral("确定删除这条话术吗？"),
            QStringLiteral("确认"), QStringLiteral("取消"), destructive)
            .get_result();
        EXPECT_EQ(painted, face);
        EXPECT_EQ(labels, QStringLiteral("确认取消"));
    }
}

TEST_F(DialogsTest, AlertClosesOnEveryAnswerAndMarksWarnings)
{
    const Answer answers[]
        = { Answer::return_key, Answer::escape_key, Answer::confirm_button, Answer::window_close };
    for (const AlertLevel level : { AlertLevel::info, AlertLevel::warning }) {
        for (const Answer answer : answers) {
            SCOPED_TRACE(static_cast<int>(answer));
            bool strip = false;
            when_modal_shown([&](QDialog* dialog) {
                // Looked up while the dialog is open, and only the yes or no is kept, so nothing
                // refers to the dialog after wait() returns.
                strip = dialog->findChild<QWidget*>(QStringLiteral("warning_strip")) != nullptr;
                give(dialog, answer);
            });
            AlertDialog(root.get(), QStringLiteral("提示"), QStringLiteral("请先选择话术"), level).wait();
            EXPECT_EQ(strip, level == AlertLevel::warning);
        }
    }
    // The ✕ button is not one of the Answer values, so it gets its own round. There is no value to
    // compare: the test passes if wait() returns.
    when_modal_shown([](QDialog* dialog) {
        QTest::mouseClick(part<QPushButton>(dialog, "dialog_close"), Qt::LeftButton);
    });
    AlertDialog(root.get(), QStringLiteral("提示"), QStringLiteral("✕ closes too")).wait();
}

TEST_F(DialogsTest, AlertsAndConfirmsShowALongMessageWhole)
{
    // The path has no spaces, so wrapping at spaces alone could not fold it into the dialog's
    // width.
    const QString path_message = QStringLiteral("写入失败：Permission denied\ncannot write "
                                                "/home/agent/Documents/knowledge-vault/after-sales/returns/"
                                                "2026-03-05-return-shipping-explained-for-customers.md");
    // A group name of 40 characters makes the question too long for one line, as a user's own
    // names can.
    const QString group_message
        = QStringLiteral("确定删除分组“%1”吗？其中的 %2 条话术将一并删除，此操作不可撤销。")
              .arg(QString(u'售').repeated(40))
              .arg(120);
    struct Case {
        const char* name;
        std::function<void(const QString&)> open;
        QString message;
    };
    const Case cases[] = {
        { "alert with a path",
            [&](const QString& message) {
                AlertDialog(root.get(), QStringLiteral("提示"), message, AlertLevel::warning).wait();
            },
            path_message },
        { "confirm with a long group name",
            [&](const QString& message) {
                ConfirmDialog(root.get(), QStringLiteral("删除分组"), message, QStringLiteral("删除"),
                    QStringLiteral("取消"), true)
                    .get_result();
            },
            group_message },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start empty, so a callback that never ran can be told from a check that came out
        // false.
        std::optional<bool> whole;
        std::optional<bool> inside;
        when_modal_shown([&](QDialog* dialog) {
            // Applies any pending layout now, so the sizes measured below are final.
            dialog->layout()->activate();
            auto* label = part<QLabel>(dialog, "dialog_message");
            whole = quillet::testing::shows_whole_text(label);
            // Two conditions: the label lies within the dialog, and its bottom edge is not below
            // the top of the confirm button. A label at y 50 with height 60 ends at 110, so the
            // button has to start at 110 or lower.
            inside = dialog->rect().contains(QRect(label->mapTo(dialog, QPoint()), label->size()))
                && label->mapTo(dialog, QPoint(0, label->height())).y()
                    <= part<QPushButton>(dialog, "dialog_confirm")->mapTo(dialog, QPoint()).y();
            give(dialog, Answer::escape_key);
        });
        c.open(c.message);
        // Must stop the test here, since the next lines dereference both values.
        ASSERT_TRUE(whole.has_value());
        EXPECT_TRUE(*whole) << "the message's last lines are cut";
        EXPECT_TRUE(*inside) << "the message runs out of the dialog or under its button";
    }
}

TEST_F(DialogsTest, DialogsAreCentredOverThePanelAtTheirSize)
{
    struct Shown {
        QRect geometry;
        QString title;
        bool on_top = false;
        bool modal = false;
    };
    // Arms the callback for the next dialog, so it is called again before each one. It writes
    // through the reference, so shown has to outlive the dialog.
    auto capture = [](Shown& shown) {
        when_modal_shown([&shown](QDialog* dialog) {
            shown = { dialog->geometry(), dialog->windowTitle(),
                dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint), dialog->isModal() };
            give(dialog, Answer::escape_key);
        });
    };
    Notices notices(root.get());
    const QRect panel = root->geometry();
    // Plain division is enough while the panel is at least as large as the dialog. For negative
    // odd differences it would round towards zero, unlike dialog_center.
    auto centred = [&](int w, int h) {
        return QRect(panel.x() + (panel.width() - w) / 2, panel.y() + (panel.height() - h) / 2, w, h);
    };

    Shown shown;
    capture(shown);
    notices.ask_input(QStringLiteral("重命名分组"), QStringLiteral("新名称："));
    EXPECT_EQ(shown.geometry, centred(380, 158));
    EXPECT_EQ(shown.title, QStringLiteral("重命名分组"));
    EXPECT_TRUE(shown.on_top);
    EXPECT_TRUE(shown.modal);

    capture(shown);
    notices.ask_yesno(QStringLiteral("确认"), QStringLiteral("?"));
    EXPECT_EQ(shown.geometry, centred(380, 168));

    capture(shown);
    notices.show_warning(QStringLiteral("内容不能为空"));
    // This height belongs to a short message; a longer one makes the alert taller.
    EXPECT_EQ(shown.geometry, centred(380, 160));
    // show_warning takes no title and uses a fixed one, while show_info below passes its own.
    EXPECT_EQ(shown.title, QStringLiteral("提示"));

    capture(shown);
    notices.show_info(QStringLiteral("导出完成"), QStringLiteral("已导出"));
    EXPECT_EQ(shown.title, QStringLiteral("导出完成"));
}

TEST_F(DialogsTest, PanelIsNotOnTopWhileADialogIsOpenAndIsAfterwards)
{
    // Asking for the id makes Qt create the native window if there is none yet, so there is
    // something to compare at the end.
    const WId native = root->winId();
    const QRect geometry = root->geometry();
    Notices notices(root.get());
    std::optional<bool> widget_on_top;
    std::optional<bool> window_on_top;
    when_modal_shown([&](QDialog* dialog) {
        widget_on_top = root->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Qt keeps the flag on the widget and on its window handle. Changing one need not change
        // the other, so both are read.
        window_on_top = root->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        give(dialog, Answer::return_key);
    });
    EXPECT_TRUE(notices.ask_yesno(QStringLiteral("删除分组"), QStringLiteral("确定？"), true));

    ASSERT_TRUE(widget_on_top.has_value());
    EXPECT_FALSE(*widget_on_top);
    EXPECT_FALSE(*window_on_top);
    EXPECT_TRUE(root->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(root->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // QWidget::setWindowFlags hides a widget and may re-create its native window. These checks
    // make sure that dropping and restoring the flag does not disturb the panel in that way.
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->geometry(), geometry);
    EXPECT_EQ(root->winId(), native) << "the native window was not re-created";
}

TEST_F(DialogsTest, QueuedAnswersStandInForTheDialogs)
{
    Notices notices(root.get());
    // Answers are used up in the order they are queued, one for each of the four calls below.
    queue_dialog_answer({ true, QStringLiteral(" 新组 ") });
    // Not confirmed, so the text must be dropped and the input gives none.
    queue_dialog_answer({ false, QStringLiteral("ignored") });
    queue_dialog_answer({ false, QString() });
    queue_dialog_answer({});
    EXPECT_EQ(notices.ask_input(QStringLiteral("新建分组"), QStringLiteral("分组名称：")),
        QStringLiteral(" 新组 "));
    EXPECT_EQ(notices.ask_input(QStringLiteral("新建分组"), QStringLiteral("分组名称：")), std::nullopt);
    EXPECT_FALSE(notices.ask_yesno(QStringLiteral("删除分组"), QStringLiteral("确定？")));
    notices.show_warning(QStringLiteral("内容不能为空"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The record follows the order of the calls: entry 2 is the yes/no question and entry 3 the
    // warning.
    const std::vector<AnsweredDialog> asked = answered_dialogs();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2].message, QStringLiteral("确定？"));
    EXPECT_EQ(asked[3].title, QStringLiteral("提示"));
    EXPECT_EQ(asked[3].message, QStringLiteral("内容不能为空"));
    EXPECT_TRUE(root->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DialogsTest, CentringRoundsHalvesDownAndWithoutAParentOnlySizes)
{
    // Smaller than the dialog by odd amounts: 101 - 380 = -279 and 57 - 160 = -103. Rounding down
    // gives -140 and -52, where plain C++ division would give -139 and -51.
    QWidget narrow(nullptr, Qt::Window);
    narrow.setGeometry(300, 200, 101, 57);
    narrow.show();
    QWidget window(nullptr, Qt::Window);
    dialog_center(&window, &narrow, 380, 160);
    EXPECT_EQ(window.geometry(), QRect(300 - 140, 200 - 52, 380, 160));  // -279 / 2 and -103 / 2 rounded down

    QWidget lone(nullptr, Qt::Window);
    lone.move(7, 9);
    // Without a parent there is nothing to centre over, so only the size is set. The test never
    // shows the window itself, so dialog_center has to do that as well.
    dialog_center(&lone, nullptr, 200, 100);
    EXPECT_EQ(lone.size(), QSize(200, 100));
    EXPECT_TRUE(lone.isVisible());

    Notices notices(root.get());
    QWidget settings(nullptr, Qt::Window);
    notices.center_on_root(&settings, 360, 480);
    // A literal position, so it has to change together with the geometry of the fixture's root.
    EXPECT_EQ(settings.geometry(), QRect(130, 110, 360, 480));
}

}  // namespace
}  // namespace quillet::panel
