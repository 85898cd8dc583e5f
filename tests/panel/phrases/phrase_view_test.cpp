/*
 * Drives the phrase view as an agent would, with keys, clicks, menus and dialogs, and compares the
 * cards shown with the library in memory and in phrases.json. filter_phrases() is tested alone
 * first, since it decides which rows the view lists. PhraseViewTest then starts the panel on a
 * given library and switches to the view. Two kinds of delay shape the tests: the list lays out
 * its rows from the event loop, so the helpers process events before they read or click, and
 * searches and Escape rebuild the list only after a debounce, so those tests wait for the result.
 * Dialog answers and modal handlers have to be in place before the action that opens the dialog.
 */
#include "panel/phrases/phrase_view.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "common/json.h"
#include "panel/look/key_names.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/file_chooser.h"
#include "panel/notices/menu_frame.h"
#include "panel/notices/notices.h"
#include "panel/phrases/block_editor.h"
#include "panel/phrases/card_list.h"
#include "panel/phrases/phrase_card.h"
#include "panel/phrases/phrase_filter.h"
#include "panel/shell/send_pipeline.h"
#include "panel/support/modal.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;
using quillet::testing::when_modal_shown;

TEST(FilterPhrases, SearchSpansGroupsAndLooksAtPreviewText)
{
    const Json library = Json::parse(R"({
        "售前": ["Hello 你好", [{"type": "image", "path": "/x/hello.png"}], "价格"],
        "售后": ["say HELLO again", [{"type": "text", "content": "退货"}, {"type": "image", "path": "/a.png"}]],
        "空组": []
    })");
    // Each row is a group and an index within that group. An empty query lists the given group,
    // while any other query ignores it and searches them all. U+3000, the ideographic space, is
    // trimmed like ordinary white space. "hello" does not find /x/hello.png, because an image
    // counts only as its marker "[图]".
    const struct {
        const char* name;
        std::string group, query;
        std::vector<std::pair<std::string, int>> rows;
    } cases[] = {
        { "empty query: the current group", "售前", "", { { "售前", 0 }, { "售前", 1 }, { "售前", 2 } } },
        { "white space only is empty", "售后", " \u3000", { { "售后", 0 }, { "售后", 1 } } },
        { "unknown group", "没有", "", {} },
        { "lower-cased, trimmed, across groups; no image paths", "空组", "  HeLLo ",
            { { "售前", 0 }, { "售后", 0 } } },
        { "the image marker", "售前", "[图]", { { "售前", 1 }, { "售后", 1 } } },
        { "Chinese text", "售前", "退货", { { "售后", 1 } } },
        { "group names are not searched", "售前", "售后", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, int>> got;
        for (const ResultRow& row : filter_phrases(library, c.group, c.query))
            got.emplace_back(row.group, row.index);
        EXPECT_EQ(got, c.rows);
    }
}

class PhraseViewTest : public PanelAppFixture {
protected:
    // The scene holds no client application, so tests here check that a send starts and ends, not
    // that a chat receives it. Switching the mode matters: the panel opens on the draft view, and
    // the phrase view is built only when needed.
    void start_with(const std::string& library)
    {
        home.write("phrases.json", library);
        start(SceneBuilder().virtual_time());
        app->switch_mode(QStringLiteral("phrases"));
        settle_status();
    }
    CardList* card_list() const
    {
        return app->phrase_view().findChild<CardList*>(QStringLiteral("card_list"));
    }
    // The texts of the cards shown, in order; none while the list is hidden.
    QStringList cards() const
    {
        // The list lays its rows out from the event loop.
        QCoreApplication::processEvents();
        QStringList shown;
        const QAbstractItemModel* rows = card_list()->model();
        // The model keeps its rows while the list is hidden, so without this check the cards
        // behind the "nothing found" text would be returned as well.
        if (card_list()->isVisible())
            for (int row = 0; row < rows->rowCount(); ++row)
                shown.push_back(rows->index(row, 0).data().toString());
        return shown;
    }
    // Presses 4 pixels inside the card's top left corner, away from its menu button. The row has
    // to be scrolled into view first, or the point lies outside the viewport.
    void click_card(int row) const
    {
        QCoreApplication::processEvents();
        const QRect card = card_list()->visualRect(card_list()->model()->index(row, 0));
        QTest::mouseClick(card_list()->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(4, 4));
    }
    // "⌘n " or "Ctrl+n ", as the cards write their shortcut here.
    static QString numbered(int n, const QString& text)
    {
        return command_key_text(QString::number(n)) + QLatin1Char(' ') + text;
    }
    QString empty_text() const
    {
        QCoreApplication::processEvents();
        // Empty when the label is not visible, since the cast of a null widget is null too.
        auto* label = qobject_cast<QLabel*>(visible(QStringLiteral("cards_empty")));
        return label ? label->text() : QString();
    }
    QLineEdit* search() const
    {
        return app->phrase_view().findChild<QLineEdit*>(QStringLiteral("phrase_search"));
    }
    QComboBox* groups() const
    {
        return app->phrase_view().findChild<QComboBox*>(QStringLiteral("group_selector"));
    }
    Json stored() const { return Json::parse(quillet::testing::slurp(home.root() / "phrases.json")); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) const
    {
        QTest::keyClick(app->window(), k, mods);
    }
    QString toast_text() const
    {
        QWidget* toast = app->notices().current_toast();
        if (!toast)
            return {};
        auto* label = qobject_cast<QLabel*>(toast);
        // A toast with an action is a widget around a label; a plain one is the label itself.
        return (label ? label : toast->findChild<QLabel*>())->text().trimmed();
    }
    // Answers the block editor that `open` shows: `edit` works on it, then it is confirmed.
    void edit_in_editor(const std::function<void()>& open, std::function<void(BlockEditor*)> edit)
    {
        when_modal_shown([edit = std::move(edit)](QDialog* dialog) {
            auto* editor = dynamic_cast<BlockEditor*>(dialog);
            ASSERT_NE(editor, nullptr);
            edit(editor);
            editor->confirm();
            // If confirm() refused the input, the editor is still open. Rejecting it ends the
            // modal loop, so the test fails on its checks instead of hanging.
            if (editor->isVisible())
                editor->reject();
        });
        open();
    }
};

TEST_F(PhraseViewTest, TheFirstNineCardsAreNumbered)
{
    Json list = Json::array();
    // Twelve phrases, three more than there are number keys to give out.
    for (int i = 1; i <= 12; ++i)
        list.push_back("话术" + std::to_string(i));
    list[1] = Json::parse(R"([{"type": "text", "content": "看图"}, {"type": "image", "path": "/gone.png"}])");
    start_with(Json { { "常用", list } }.dump());
    const QStringList shown = cards();
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown[0], numbered(1, QStringLiteral("话术1")));
    // The card of a phrase with an image begins with the marker and shows it again in the image's
    // place after the text. The file does not have to exist for this.
    EXPECT_EQ(shown[1], numbered(2, QStringLiteral("[图] 看图  [图]")));
    EXPECT_EQ(shown[8], numbered(9, QStringLiteral("话术9")));
    // From the tenth card on there is no shortcut, and no gap is left for one.
    EXPECT_EQ(shown[9], QStringLiteral("话术10"));
    EXPECT_EQ(shown[11], QStringLiteral("话术12"));
}

TEST_F(PhraseViewTest, SearchWaitsForTheLastKeyAndLabelsOtherGroups)
{
    start_with(R"({"售前": ["hello 售前", "价格"], "售后": ["Say HELLO"], "空组": []})");
    QTest::keyClicks(search(), QStringLiteral("  HeL"));
    // Nothing rebuilt yet: the debounce is still waiting.
    EXPECT_EQ(cards().size(), 2);
    QTest::keyClicks(search(), QStringLiteral("Lo "));
    // The result also has two cards, so the count alone would be true before the rebuild; the text
    // of the second card tells them apart.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return cards().size() == 2 && cards()[1].contains(QStringLiteral("Say")); }));
    EXPECT_EQ(cards()[0], numbered(1, QStringLiteral("hello 售前")));
    // Only a card from another group carries its group's name; the one from the current group
    // above has none.
    EXPECT_EQ(cards()[1], numbered(2, QStringLiteral("Say HELLO  〔售后〕")));

    search()->setText(QStringLiteral("没有这个"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return empty_text() == QStringLiteral("没有匹配的话术"); }));

    // Escape empties the field; the rebuild shows the current group again.
    key(Qt::Key_Escape, Qt::NoModifier);
    // The field is emptied at once, but the list follows after the debounce, hence the wait on the
    // next step.
    EXPECT_TRUE(search()->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return cards().size() == 2; }));

    groups()->setCurrentText(QStringLiteral("空组"));
    // QComboBox emits `activated` only for a choice made by the user, so the test calls the
    // handler itself after setting the text.
    app->phrase_view().on_group_change();
    EXPECT_EQ(empty_text(), QStringLiteral("当前分组暂无话术"));
}

TEST_F(PhraseViewTest, EscapeInTheDraftViewLeavesTheFocusAndThePhraseViewAlone)
{
    home.write("phrases.json", R"({"常用": ["一"]})");
    // Started by hand, because start_with() would switch to the phrase view and so build it, which
    // is just what must not happen here.
    start(SceneBuilder().virtual_time());
    ASSERT_EQ(app->mode(), QStringLiteral("ai"));
    QPlainTextEdit* draft = app->window()->findChild<QPlainTextEdit*>(QStringLiteral("draft_box"));
    ASSERT_NE(draft, nullptr);
    app->window()->activateWindow();
    // A widget has the focus only while its window is active, so the focus check below would mean
    // nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    draft->setFocus();
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(draft->hasFocus());
    EXPECT_EQ(app->window()->findChild<QWidget*>(QStringLiteral("phrase_view")), nullptr)
        << "the phrase view was built";
}

TEST_F(PhraseViewTest, EscapeClearsTheSelectionAfterTheDebounce)
{
    start_with(R"({"常用": ["一", "二"]})");
    click_card(1);
    ASSERT_TRUE(app->phrase_view().selected_phrase());
    EXPECT_EQ(app->phrase_view().selected_phrase()->index, 1);
    // The search field is already empty here; Escape has to clear the selection all the same.
    key(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->phrase_view().selected_phrase(); }));
}

TEST_F(PhraseViewTest, TheScrollBarIsAHandleLongEnoughToHoldWithoutArrowButtons)
{
    std::string library = R"({"常用": [)";
    // Writes the JSON array by hand: a comma goes before each entry except the first.
    for (int i = 0; i < 500; ++i)
        library += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    start_with(library + "]}");
    // The range stays 0 until the rows are laid out, and measuring before that would describe a
    // bar with nothing to scroll.
    ASSERT_TRUE(QTest::qWaitFor([this] { return card_list()->verticalScrollBar()->maximum() > 0; }));
    const QScrollBar* bar = card_list()->verticalScrollBar();
    QStyleOptionSlider option;
    // QScrollBar's own initStyleOption() is protected, so the option is filled by hand from the
    // bar's state. The style needs range, page step and position to place the handle.
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.sliderPosition = option.sliderValue = bar->value();
    option.subControls = QStyle::SC_All;
    const auto part = [&](QStyle::SubControl control) {
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    };
    // Zero height for both line controls means that the style leaves no room for arrow buttons.
    EXPECT_EQ(part(QStyle::SC_ScrollBarSubLine).height(), 0);
    EXPECT_EQ(part(QStyle::SC_ScrollBarAddLine).height(), 0);
    // A handle in proportion to 500 rows would be tiny; the style has to keep it at 24 pixels or
    // more.
    EXPECT_GE(part(QStyle::SC_ScrollBarSlider).height(), 24);
}

TEST_F(PhraseViewTest, TheLitMenuButtonFollowsAWheelScroll)
{
    std::string library = R"({"常用": [)";
    for (int i = 0; i < 40; ++i)
        library += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    start_with(library + "]}");
    QCoreApplication::processEvents();
    const QRect button = card_list()->button_rect(1);
    // The scroll further down sends no mouse move, so the cursor itself is put on the button as
    // well, not only named in a synthetic event.
    QCursor::setPos(card_list()->viewport()->mapToGlobal(button.center()));
    QTest::mouseMove(card_list()->viewport(), button.center());
    ASSERT_EQ(card_list()->delegate().hovered_button().row(), 1);
    // One card further down: the pointer is now on the next card's button.
    const int step = card_list()->button_rect(2).top() - button.top();
    card_list()->verticalScrollBar()->setValue(card_list()->verticalScrollBar()->value() + step);
    EXPECT_EQ(card_list()->delegate().hovered_button().row(), 2);
}

TEST_F(PhraseViewTest, TheMenuButtonLightsUnderThePointerSelectsItsCardAndOpensItsMenu)
{
    start_with(R"({"常用": ["一", "二", "三"]})");
    QCoreApplication::processEvents();
    const QRect button = card_list()->button_rect(1);
    QTest::mouseMove(card_list()->viewport(), button.center());
    EXPECT_EQ(card_list()->delegate().hovered_button().row(), 1);
    // One button width left of the centre is half a width outside the button, though still on the
    // same card. The light has to go out there.
    QTest::mouseMove(card_list()->viewport(), button.center() - QPoint(button.width(), 0));
    EXPECT_FALSE(card_list()->delegate().hovered_button().isValid());

    QTest::mouseClick(card_list()->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(app->phrase_view().selected_phrase());
    EXPECT_EQ(app->phrase_view().selected_phrase()->index, 1);
    auto* menu = qobject_cast<MenuFrame*>(visible(QStringLiteral("popup_menu")));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    QWidget* send_row = nullptr;
    for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label"))) {
        entries.push_back(label->text());
        // The label only carries the text; its parent is the row that takes the click.
        if (label->text() == QStringLiteral("发送"))
            send_row = label->parentWidget();
    }
    EXPECT_EQ(entries,
        (QStringList { QStringLiteral("发送"), QStringLiteral("插入草稿"), QStringLiteral("编辑") }));
    // Under the button, right-aligned with it.
    const QRect anchor(card_list()->viewport()->mapTo(app->window(), button.topLeft()), button.size());
    EXPECT_EQ(menu->geometry().right(), anchor.right());

    ASSERT_NE(send_row, nullptr);
    QTest::mouseClick(send_row, Qt::LeftButton);
    EXPECT_TRUE(app->send_pipeline().sending());
    // Waited for here so that the last check of sending() speaks of the press on the card and not
    // of this send.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }));

    // A press elsewhere on a card selects it and sends nothing.
    click_card(2);
    EXPECT_EQ(app->phrase_view().selected_phrase()->index, 2);
    EXPECT_FALSE(app->send_pipeline().sending());
}

TEST_F(PhraseViewTest, DeleteWithoutSelectionWarns)
{
    start_with(R"({"常用": ["一"]})");
    // Answers the warning, which would otherwise have no reply.
    queue_dialog_answer({});
    app->phrase_view().delete_phrase();
    ASSERT_EQ(answered_dialogs().size(), 1u);
    EXPECT_EQ(answered_dialogs()[0].message, QStringLiteral("请先选中要删除的话术"));
}

TEST_F(PhraseViewTest, GroupsAreAddedRenamedAndDeleted)
{
    start_with(R"({"常用": ["一"], "售后": ["二", "三"]})");
    // The steps share one panel, and each starts from the library and the current group the one
    // before left, so their order matters. `stored` is the whole file expected after the step. A
    // step that warns needs two answers: one for the name asked, one for the warning.
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<DialogAnswer> answers;
        QString warning;
        std::string stored;
        QString current;
    } steps[] = {
        { "add, trimmed, with emoji", [this] { app->phrase_view().add_group(); },
            { { true, QStringLiteral("  新 组😀 ") } }, {},
            R"({"常用": ["一"], "售后": ["二", "三"], "新 组😀": []})", QStringLiteral("新 组😀") },
        { "add an existing name", [this] { app->phrase_view().add_group(); },
            { { true, QStringLiteral("常用") }, {} }, QStringLiteral("分组「常用」已存在"),
            R"({"常用": ["一"], "售后": ["二", "三"], "新 组😀": []})", QStringLiteral("新 组😀") },
        { "rename to its own name does nothing", [this] { app->phrase_view().rename_group(); },
            { { true, QStringLiteral("新 组😀") } }, {},
            R"({"常用": ["一"], "售后": ["二", "三"], "新 组😀": []})", QStringLiteral("新 组😀") },
        { "rename keeps the place",
            [this] {
                // The group is changed first, so that the one renamed has others after it and its
                // place can be checked.
                groups()->setCurrentText(QStringLiteral("常用"));
                app->phrase_view().on_group_change();
                app->phrase_view().rename_group();
            },
            { { true, QStringLiteral("通用") } }, {},
            R"({"通用": ["一"], "售后": ["二", "三"], "新 组😀": []})", QStringLiteral("通用") },
        { "delete after confirming", [this] { app->phrase_view().delete_group(); }, { { true, {} } }, {},
            R"({"售后": ["二", "三"], "新 组😀": []})", QStringLiteral("售后") },
        { "delete refused", [this] { app->phrase_view().delete_group(); }, { { false, {} } }, {},
            R"({"售后": ["二", "三"], "新 组😀": []})", QStringLiteral("售后") },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Without this the dialogs of earlier steps would still be counted, and the index of the
        // warning would be wrong.
        clear_dialog_answers();
        for (const DialogAnswer& answer : step.answers)
            queue_dialog_answer(answer);
        step.act();
        EXPECT_EQ(stored(), Json::parse(step.stored));
        EXPECT_EQ(groups()->currentText(), step.current);
        // The selector and the library each keep a current group, and the two must not drift
        // apart.
        EXPECT_EQ(QString::fromStdString(app->phrase_library().current_group()), step.current);
        if (!step.warning.isEmpty()) {
            ASSERT_EQ(answered_dialogs().size(), 2u);
            // Index 0 is the dialog that asked for the name; the warning comes after it.
            EXPECT_EQ(answered_dialogs()[1].message, step.warning);
        }
    }
    clear_dialog_answers();
    // The steps end on "售后" with its two phrases, which the question has to name and count.
    // Confirming it leaves a single group for the check that follows.
    queue_dialog_answer({ true, {} });
    app->phrase_view().delete_group();
    ASSERT_EQ(answered_dialogs().size(), 1u);
    EXPECT_EQ(answered_dialogs()[0].title, QStringLiteral("确认删除分组"));
    EXPECT_EQ(answered_dialogs()[0].message,
        QStringLiteral("确定删除分组「售后」及其 2 条话术吗？\n此操作不可撤销。"));
    clear_dialog_answers();
    queue_dialog_answer({});
    app->phrase_view().delete_group();
    ASSERT_EQ(answered_dialogs().size(), 1u);
    // The last group is refused before any question is asked, so the warning is the only dialog.
    EXPECT_EQ(answered_dialogs()[0].message, QStringLiteral("至少保留一个分组，无法删除最后一个分组"));
}

TEST_F(PhraseViewTest, NumberKeysSendOnlyVisiblePhrases)
{
    start_with(R"({"常用": ["一", "二", "三"]})");
    key(Qt::Key_5);
    EXPECT_FALSE(app->send_pipeline().sending());
    app->switch_mode(QStringLiteral("ai"));
    // The number keys go on working from the draft view, on the phrases the phrase view lists.
    key(Qt::Key_2);
    EXPECT_TRUE(app->send_pipeline().sending());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }));
}

TEST_F(PhraseViewTest, CustomMessageNeedsTextAndIsEmptiedWhenSent)
{
    start_with(R"({"常用": ["一"]})");
    auto* input = app->phrase_view().findChild<QPlainTextEdit*>(QStringLiteral("custom_input"));
    // Spaces, the ideographic space and a line break together still count as no text.
    input->setPlainText(QStringLiteral(" \u3000\n"));
    queue_dialog_answer({});
    key(Qt::Key_Return);
    ASSERT_EQ(answered_dialogs().size(), 1u);
    EXPECT_EQ(answered_dialogs()[0].message, QStringLiteral("请输入消息内容"));
    EXPECT_FALSE(app->send_pipeline().sending());

    input->setPlainText(QStringLiteral("自定义"));
    app->phrase_view().findChild<QPushButton*>(QStringLiteral("send_custom"))->click();
    // The field is emptied as soon as the send starts, while it is still in flight, so the agent
    // can type the next message.
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_TRUE(app->send_pipeline().sending());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }));
}

TEST_F(PhraseViewTest, DensityChangesTheCardMargins)
{
    start_with(R"({"常用": ["一"]})");
    // The text's distance from the card's outline inside its 1-pixel border, and the gap below.
    const auto spacing = [this] {
        QCoreApplication::processEvents();
        const QModelIndex first = card_list()->model()->index(0, 0);
        const QRect row = card_list()->visualRect(first);
        const CardGeometry card = card_list()->delegate().geometry(row, first.data().toString());
        return std::pair(card.text.top() - card.frame.top() - 1, row.bottom() - card.frame.bottom());
    };
    EXPECT_EQ(spacing(), std::pair(8, 5));
    // The same card is measured again without a restart, so the list has to take up the new
    // density at once: 8 and 5 become 4 and 2.
    app->toggle_density();
    EXPECT_EQ(spacing(), std::pair(4, 2));
}

TEST_F(PhraseViewTest, AddAndSendButtonsSpanThePanel)
{
    start_with(R"({"常用": ["一"]})");
    // The widths are final only once the layout has run.
    QCoreApplication::processEvents();
    const int width = app->phrase_view().width();
    for (const char* name : { "add_phrase", "send_custom" }) {
        SCOPED_TRACE(name);
        // The rows keep a margin of 12 on each side.
        EXPECT_EQ(app->phrase_view().findChild<QPushButton*>(QString::fromLatin1(name))->width(), width - 24);
    }
}

TEST_F(PhraseViewTest, DeleteAndUndoFromTheToast)
{
    start_with(R"({"常用": ["一", "第二条很长很长很长的一段话术内容", "三"]})");
    click_card(1);
    app->phrase_view().delete_phrase();
    // The toast quotes the first twelve characters of the phrase and then an ellipsis.
    EXPECT_EQ(toast_text(), QStringLiteral("已删除：第二条很长很长很长的一段…"));
    EXPECT_EQ(stored(), Json::parse(R"({"常用": ["一", "三"]})"));
    EXPECT_EQ(cards().size(), 2);
    // The selection must go with the card, or a second delete would hit the phrase that moved up
    // into its place.
    EXPECT_FALSE(app->phrase_view().selected_phrase());

    auto* undo = app->notices().current_toast()->findChild<QPushButton*>(QStringLiteral("toast_action"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("撤销"));
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(toast_text(), QStringLiteral("已撤销删除"));
    // The phrase returns to index 1, between its old neighbours, and not to the end of the group.
    // The file is written again too.
    EXPECT_EQ(stored(), Json::parse(R"({"常用": ["一", "第二条很长很长很长的一段话术内容", "三"]})"));
    ASSERT_EQ(cards().size(), 3);
    EXPECT_EQ(cards()[1], numbered(2, QStringLiteral("第二条很长很长很长的一段话术内容")));

    // The buffer holds one deletion: a second undo does nothing.
    app->phrase_view().undo_delete_phrase();
    EXPECT_EQ(cards().size(), 3);
}

TEST_F(PhraseViewTest, EditedPhrasesAreStoredInTheirShape)
{
    start_with(R"({"常用": ["旧的"]})");
    const std::string image = (home.root() / "pic.png").string();
    edit_in_editor([this] { app->phrase_view().edit_phrase(0, "常用"); },
        [](BlockEditor* editor) {
            editor->findChild<QPlainTextEdit*>(QStringLiteral("block_text"))
                ->setPlainText(QStringLiteral("  新的 \n"));
        });
    // A phrase that is text alone is stored as a plain string, trimmed at both ends, and not as a
    // list with one block.
    EXPECT_EQ(stored(), Json::parse(R"({"常用": ["新的"]})"));

    edit_in_editor([this] { app->phrase_view().edit_phrase(0, "常用"); },
        [image](BlockEditor* editor) {
            // Queued before add_image(), which asks for the file while it runs.
            queue_file_choice(QString::fromStdString(image));
            editor->add_image();
        });
    // With an image added, the string turns into a list of blocks that keeps the text first. No
    // file was written at this path, so the path is stored as chosen.
    EXPECT_EQ(stored()["常用"][0], Json::array({ make_text_block("新的"), make_image_block(image) }));
    EXPECT_EQ(cards()[0], numbered(1, QStringLiteral("[图] 新的  [图]")));

    // Added to the group shown, even during a search that hides it.
    search()->setText(QStringLiteral("没有这个"));
    edit_in_editor([this] { app->phrase_view().add_phrase(); },
        [](BlockEditor* editor) {
            editor->findChild<QPlainTextEdit*>(QStringLiteral("block_text"))
                ->setPlainText(QStringLiteral("第二条"));
        });
    EXPECT_EQ(stored()["常用"].size(), 2u);
    EXPECT_EQ(stored()["常用"][1], "第二条");
    // The phrase was added, but the search stays in force and goes on hiding it.
    EXPECT_EQ(empty_text(), QStringLiteral("没有匹配的话术"));
}

TEST_F(PhraseViewTest, AFailedSaveWarnsKeepsTheFileAndTheChangeInMemory)
{
    const std::string before = R"({"常用": ["一"]})";
    start_with(before);
    // The temporary file's place is taken by a folder: the write fails for every user, root too.
    std::filesystem::create_directory(home.root() / "phrases.json.tmp");
    // The first answer gives the group its name, the second closes the warning about the save.
    queue_dialog_answer({ true, QStringLiteral("新组") });
    queue_dialog_answer({});
    app->phrase_view().add_group();
    ASSERT_EQ(answered_dialogs().size(), 2u);
    const QString warning = answered_dialogs()[1].message;
    // The cause, the operation on the file, the advice: each on a line of its own.
    const QStringList lines = warning.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << warning.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("话术保存失败："))) << warning.toStdString();
    // As in the export warning, the cause is free of paths; the file is named on the second line.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("/"))) << warning.toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("phrases.json"))) << warning.toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("请检查磁盘空间或文件权限。"));
    // Compared as bytes, so the file was not even rewritten in another layout.
    EXPECT_EQ(quillet::testing::slurp(home.root() / "phrases.json"), before);
    // The group lives on in memory and stays selected, so the agent loses nothing and a later save
    // can still write it.
    EXPECT_TRUE(app->phrase_library().phrases().contains("新组"));
    EXPECT_EQ(groups()->currentText(), QStringLiteral("新组"));
}

TEST_F(PhraseViewTest, ALargeGroupIsListedWholeAndARebuildReplacesIt)
{
    Json large = Json::array();
    for (int i = 1; i <= 1000; ++i)
        large.push_back("话术" + std::to_string(i));
    start_with(Json { { "大组", large }, { "小组", Json::array({ "一" }) } }.dump());
    // The count covers all rows of the group, not just those that fit on the screen.
    EXPECT_EQ(app->phrase_view().visible_phrase_count(), 1000);

    groups()->setCurrentText(QStringLiteral("小组"));
    app->phrase_view().on_group_change();
    // One card after a thousand: none of the old rows may be left behind.
    EXPECT_EQ(cards(), QStringList { numbered(1, QStringLiteral("一")) });

    groups()->setCurrentText(QStringLiteral("大组"));
    app->phrase_view().on_group_change();
    const QStringList shown = cards();
    ASSERT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown[8], numbered(9, QStringLiteral("话术9")));
    EXPECT_EQ(shown[999], QStringLiteral("话术1000"));

    // The last card, once scrolled to, is laid out and takes a press.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        // Scrolled again on each try, because the bottom moves as long as rows are still being
        // laid out. The point probed is 4 pixels in from the left and 8 above the viewport's lower
        // edge; once it falls on row 999, the last card is really in place.
        card_list()->scrollToBottom();
        return card_list()->indexAt(card_list()->viewport()->rect().bottomLeft() - QPoint(-4, 8)).row()
            == 999;
    }));
    click_card(999);
    ASSERT_TRUE(app->phrase_view().selected_phrase());
    // The index is the phrase's place in its group, so it has to be right for rows far beyond the
    // first screen too.
    EXPECT_EQ(app->phrase_view().selected_phrase()->index, 999);
}

}  // namespace
}  // namespace quillet::panel
