/*
 * Exercises the editor that turns a phrase, given as one string or as a list of blocks, into cards
 * and hands back the edited list. The tests type into the drawn boxes, call the editor's
 * operations, then read blocks(), active_index() and the visible widgets, so the data and the
 * redrawn cards are both checked. Dialogs and file choosers take their answers from queues, which
 * have to be filled before the call that opens them. An operation may redraw the cards, so box
 * pointers are fetched again after it.
 */
#include "panel/phrases/block_editor.h"

#include <chrono>
#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "panel/notices/dialog_answers.h"
#include "panel/notices/file_chooser.h"
#include "panel/notices/menu_frame.h"
#include "panel/phrases/block_card.h"
#include "panel/support/modal.h"
#include "panel/support/panel_fixture.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;
using quillet::testing::TempHome;
using quillet::testing::when_modal_shown;

TEST(FileSizeText, KilobytesRoundedDownFrom1024Bytes)
{
    // The unit changes at 1024, not at 1000, and the division drops the rest, so 2047 is still 1
    // KB. Nothing larger than KB is used: 5 * 1024 * 1024 bytes are 5120 KB.
    const struct {
        std::uintmax_t bytes;
        const char* text;
    } cases[] = { { 0, "0 B" }, { 1000, "1000 B" }, { 1023, "1023 B" }, { 1024, "1 KB" }, { 2047, "1 KB" },
        { 5 * 1024 * 1024, "5120 KB" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(file_size_text(c.bytes), QString::fromUtf8(c.text));
    }
}

class BlockEditorTest : public PanelFixture {
protected:
    void TearDown() override
    {
        // Both queues are reached through free functions and not held by the fixture, so leftovers
        // are cleared before they can answer a dialog of the next test.
        clear_dialog_answers();
        clear_file_choices();
        editor.reset();  // before the panel, whose child it is
        PanelFixture::TearDown();
    }
    BlockEditor& open(const Json& phrase = Json())
    {
        // The new editor is built before the assignment destroys the old one, so for a moment root
        // has both as children. References and widget pointers from an earlier open() are dead
        // afterwards.
        editor = std::make_unique<BlockEditor>(root.get(), phrase);
        return *editor;
    }
    // The widgets named `name` of the cards drawn now (redrawn cards go later).
    template <typename T = QWidget> std::vector<T*> drawn(const QString& name) const
    {
        std::vector<T*> found;
        // findChildren also returns widgets of replaced cards that still wait to be deleted.
        // isVisibleTo asks whether a widget would show if the editor did, so this also works in
        // tests that never show the editor.
        for (T* widget : editor->findChildren<T*>(name))
            if (widget->isVisibleTo(editor.get()))
                found.push_back(widget);
        return found;
    }
    std::vector<std::string> contents() const
    {
        // A picture is written as its path in angle brackets, so a mixed list compares as plain
        // strings: a text "a" and a picture /x.png give "a" and "</x.png>".
        std::vector<std::string> texts;
        for (const Block& block : editor->blocks())
            texts.push_back(is_text_block(block) ? block_content(block) : "<" + block_path(block) + ">");
        return texts;
    }

    TempHome home;
    std::unique_ptr<BlockEditor> editor;
};

TEST_F(BlockEditorTest, OpensWithOneBlockPerPartOfThePhrase)
{
    // A null phrase opens as one empty text block, not as an empty list, so there is a box to type
    // in.
    open();
    EXPECT_EQ(contents(), std::vector<std::string> { "" });
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("编辑话术"));
    editor->show();
    // A blank phrase cannot be confirmed; the editor stays open without a word.
    editor->confirm();
    EXPECT_TRUE(editor->isVisible());

    open(Json("一段话"));
    ASSERT_EQ(drawn<QPlainTextEdit>(QStringLiteral("block_text")).size(), 1u);
    EXPECT_EQ(
        drawn<QPlainTextEdit>(QStringLiteral("block_text"))[0]->toPlainText(), QStringLiteral("一段话"));

    const Json list = Json::array({ make_text_block("甲"), make_text_block("乙") });
    // Compared at the end: edits followed by reject() must not reach the list the caller passed
    // in.
    const Json copy = list;
    open(list);
    drawn<QPlainTextEdit>(QStringLiteral("block_text"))[0]->setPlainText(QStringLiteral("改了"));
    editor->delete_block(1);
    editor->reject();
    EXPECT_EQ(list, copy);
}

TEST_F(BlockEditorTest, TheAddBarsButtonsShareItsWidth)
{
    open().show();
    // Lets the layout run, as the buttons have no real widths before it.
    QCoreApplication::processEvents();
    std::vector<int> widths;
    // An editor 332 wide would give each button (332 - 24 - 8) / 3 = 100; the tolerance of 1
    // covers pixels left over by the division.
    for (const char* name : { "block_add_text", "block_add_image", "block_add_variable" })
        widths.push_back(editor->findChild<QPushButton*>(QString::fromLatin1(name))->width());
    // 12 from each edge and 4 between neighbours, split evenly.
    for (int width : widths)
        EXPECT_NEAR(width, (editor->width() - 24 - 8) / 3, 1);
}

TEST_F(BlockEditorTest, MovesAndDeletesCarryTheTypedText)
{
    open(Json::array({ make_text_block("甲"), make_text_block("乙") }));
    // Typed straight into the box with no call to the editor after it, so move_block has to
    // collect the text before it redraws or the words are lost.
    drawn<QPlainTextEdit>(QStringLiteral("block_text"))[1]->setPlainText(QStringLiteral(" 刚打的 "));
    // The second argument is the step: -1 moves the block at index 1 up to index 0.
    editor->move_block(1, -1);
    // The blanks around the typed text are gone from the blocks, and the redrawn box below shows
    // the trimmed text too.
    EXPECT_EQ(contents(), (std::vector<std::string> { "刚打的", "甲" }));
    EXPECT_EQ(editor->active_index(), 0);
    // Fetched anew, since the boxes from before the move belong to cards that were replaced.
    std::vector<QPlainTextEdit*> boxes = drawn<QPlainTextEdit>(QStringLiteral("block_text"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->toPlainText(), QStringLiteral("刚打的"));
    // The first card has no ↑, the last no ↓.
    EXPECT_EQ(drawn(QStringLiteral("block_up")).size(), 1u);
    EXPECT_EQ(drawn(QStringLiteral("block_down")).size(), 1u);

    // Typed into the second card while the first gets deleted: the text has to follow its block
    // from index 1 to index 0.
    boxes[1]->setPlainText(QStringLiteral("乙改"));
    editor->delete_block(0);
    EXPECT_EQ(contents(), std::vector<std::string> { "乙改" });
    EXPECT_EQ(editor->active_index(), 0);
    // Removing the last block leaves the list empty, with no blank block put in its place;
    // add_text then has to work from nothing.
    editor->delete_block(0);
    EXPECT_TRUE(contents().empty());
    editor->add_text();
    EXPECT_EQ(contents(), std::vector<std::string> { "" });
}

TEST_F(BlockEditorTest, ClickingIntoAnotherBoxKeepsTheTextAndMovesTheHighlight)
{
    // The first block is empty, so what is typed there is the whole of its later content.
    open(Json::array({ make_text_block(""), make_text_block("二"), make_text_block("三") }));
    editor->show();
    // A widget gets the keyboard focus only in an active window, so the focus checks need the
    // editor to be one.
    QApplication::setActiveWindow(editor.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    std::vector<QPlainTextEdit*> boxes = drawn<QPlainTextEdit>(QStringLiteral("block_text"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes[0]->hasFocus(); }));
    QTest::keyClicks(boxes[0], QStringLiteral("typed"));
    // The click goes to the viewport, the child of the text box that receives mouse events over
    // the text.
    QTest::mouseClick(boxes[2]->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor->active_index() == 2; }));
    EXPECT_EQ(contents(), (std::vector<std::string> { "typed", "二", "三" }));
    // Redrawn with the highlight on the third card, whose box gets the focus.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        // Looked up again on each try, because a redraw replaces the boxes and an older pointer
        // could belong to a dropped card.
        const auto now = drawn<QPlainTextEdit>(QStringLiteral("block_text"));
        return now.size() == 3u && now[2]->hasFocus();
    }));
}

TEST_F(BlockEditorTest, VariablesGoAtTheCursorOrIntoANewBlock)
{
    open(Json("您好"));
    QPlainTextEdit* box = drawn<QPlainTextEdit>(QStringLiteral("block_text"))[0];
    // textCursor() returns a copy; the move has no effect on the box until setTextCursor hands it
    // back.
    QTextCursor at_start = box->textCursor();
    at_start.setPosition(0);
    box->setTextCursor(at_start);
    // The answer holds whether the dialog was accepted and the text typed; the blanks around the
    // name have to go before the braces are added.
    queue_dialog_answer({ true, QStringLiteral("  客户名 ") });
    editor->insert_variable();
    EXPECT_EQ(answered_dialogs()[0].title, QStringLiteral("插入变量"));
    EXPECT_EQ(contents(), std::vector<std::string> { "{{客户名}}您好" });

    // No file is at this path, and the picture block is added all the same, with the path as
    // chosen.
    queue_file_choice(QStringLiteral("/nowhere/pic.png"));
    editor->add_image();
    EXPECT_EQ(editor->active_index(), 1);
    // The active block is now a picture, which has no cursor to insert at, so the variable gets a
    // text block of its own after it.
    queue_dialog_answer({ true, QStringLiteral("订单号") });
    editor->insert_variable();
    EXPECT_EQ(
        contents(), (std::vector<std::string> { "{{客户名}}您好", "</nowhere/pic.png>", "{{订单号}}" }));
    EXPECT_EQ(editor->active_index(), 2);

    // A blank name or a cancelled dialog changes nothing.
    queue_dialog_answer({ true, QStringLiteral(" \u3000") });
    // U+3000, the full-width space of Chinese text, counts as blank too, so no {{}} without a name
    // is inserted.
    editor->insert_variable();
    queue_dialog_answer({ false, {} });
    editor->insert_variable();
    EXPECT_EQ(contents().size(), 3u);
}

// The variable button lists what the panel fills by itself; any other name goes through the dialog.
TEST_F(BlockEditorTest, TheVariableMenuListsTheKnownVariablesAndAsksForOthers)
{
    open(Json("您好")).show();
    QPlainTextEdit* box = drawn<QPlainTextEdit>(QStringLiteral("block_text"))[0];
    QTextCursor at_end = box->textCursor();
    at_end.movePosition(QTextCursor::End);
    box->setTextCursor(at_end);
    // Clicks the button, compares the whole menu in order and picks one entry. ASSERT_NE leaves by
    // a plain return, so a missing menu ends this step and not the test.
    const auto choose = [this](const QString& entry) {
        editor->findChild<QPushButton*>(QStringLiteral("block_add_variable"))->click();
        auto* menu = editor->findChild<MenuFrame*>(QStringLiteral("popup_menu"));
        ASSERT_NE(menu, nullptr);
        QStringList entries;
        for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
            entries.append(label->text());
        EXPECT_EQ(entries,
            QStringList(
                { QStringLiteral("{{客户名}}"), QStringLiteral("{{剪贴板}}"), QStringLiteral("{{日期}}"),
                    QStringLiteral("{{时间}}"), QStringLiteral("{{星期}}"), QStringLiteral("其他变量…") }));
        // The click goes to the label's parent, the row of the menu, and not to the label itself.
        for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
            if (label->text() == entry)
                QTest::mouseClick(label->parentWidget(), Qt::LeftButton);
    };
    // No answer is queued here, as a known variable goes in at the cursor without a dialog.
    choose(QStringLiteral("{{剪贴板}}"));
    EXPECT_EQ(contents(), std::vector<std::string> { "您好{{剪贴板}}" });
    queue_dialog_answer({ true, QStringLiteral("订单号") });
    choose(QStringLiteral("其他变量…"));
    EXPECT_EQ(contents(), std::vector<std::string> { "您好{{剪贴板}}{{订单号}}" });
}

TEST_F(BlockEditorTest, ImageCardsShowThumbnailOrPlaceholderNameAndSize)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const std::string real = (home.root() / "real.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(real)));
    // Named like a picture but filled with 1000 letters, so it exists and has a size yet cannot be
    // decoded.
    const std::string odd = home.write("odd.png", std::string(1000, 'x')).string();
    // A readable picture, an unreadable file and a missing one: the first gets a thumbnail, the
    // other two a placeholder.
    open(Json::array({ make_image_block(real), make_image_block(odd),
        make_image_block((home.root() / "gone.png").string()) }));

    EXPECT_EQ(drawn(QStringLiteral("block_thumbnail")).size(), 1u);
    EXPECT_EQ(drawn(QStringLiteral("block_placeholder")).size(), 2u);
    std::vector<QString> names;
    for (QLabel* label : drawn<QLabel>(QStringLiteral("block_file_name")))
        names.push_back(label->text());
    EXPECT_EQ(names,
        (std::vector<QString> {
            QStringLiteral("real.png"), QStringLiteral("odd.png"), QStringLiteral("gone.png") }));
    const std::vector<QLabel*> sizes = drawn<QLabel>(QStringLiteral("block_file_size"));
    ASSERT_EQ(sizes.size(), 2u);  // none for the missing file
    // The sizes come in card order, so index 1 is the unreadable file: its size is shown even
    // though it has no thumbnail.
    EXPECT_EQ(sizes[1]->text(), QStringLiteral("1000 B"));

    // Puts the readable picture in place of the missing one, so a second thumbnail appears and the
    // third block becomes the active one.
    queue_file_choice(QString::fromStdString(real));
    editor->replace_image(2);
    EXPECT_EQ(answered_file_choosers().back(), QStringLiteral("替换图片"));
    EXPECT_EQ(block_path(editor->blocks()[2]), real);
    EXPECT_EQ(editor->active_index(), 2);
    EXPECT_EQ(drawn(QStringLiteral("block_thumbnail")).size(), 2u);
}

TEST_F(BlockEditorTest, ConfirmDropsBlankTextAndTrimsTheRest)
{
    open(Json::array({ make_text_block("a"), make_text_block("b"), make_image_block("/x.png") }));
    const std::vector<QPlainTextEdit*> boxes = drawn<QPlainTextEdit>(QStringLiteral("block_text"));
    boxes[0]->setPlainText(QStringLiteral("\u3000 留下 \n"));
    boxes[1]->setPlainText(QStringLiteral("  \n "));
    // get_result() does not return until the dialog is closed, so the step that closes it has to
    // be set up first.
    when_modal_shown([](QDialog* dialog) { static_cast<BlockEditor*>(dialog)->confirm(); });
    const std::optional<BlockList> result = editor->get_result();
    ASSERT_TRUE(result);
    // The second text held just blanks and a line break and is dropped; the first loses its outer
    // blanks, the full-width one included, and the picture is kept.
    EXPECT_EQ(*result, (BlockList { make_text_block("留下"), make_image_block("/x.png") }));

    open(Json("取消我"));
    when_modal_shown([](QDialog* dialog) { dialog->reject(); });
    // A rejected dialog gives no value at all, which a caller can tell from an empty list.
    EXPECT_FALSE(editor->get_result());
}

TEST_F(BlockEditorTest, BlocksOfUnknownKindsAreShownReadOnlyAndKeptAsTheyAre)
{
    // The extra field and the markup in the name mean nothing to the editor and have to come back
    // exactly as they were.
    const Block later
        = Json::parse(R"({"type": "file", "path": "/x.pdf", "name": "<b>说明书</b>", "extra": [1, 2]})");
    // Without a type the block still gets a card, whose kind label is empty.
    const Block untyped = Json::parse(R"({"content": "没有类型"})");
    open(Json::array({ make_text_block("前"), later, untyped }));

    // One text box, for the text block only; the others say they are not supported.
    ASSERT_EQ(drawn<QPlainTextEdit>(QStringLiteral("block_text")).size(), 1u);
    std::vector<QString> notes;
    for (QLabel* label : drawn<QLabel>(QStringLiteral("block_unsupported")))
        notes.push_back(label->text());
    EXPECT_EQ(notes, (std::vector<QString>(2, QStringLiteral("不支持的内容"))));
    std::vector<QString> kinds;
    for (QLabel* label : drawn<QLabel>(QStringLiteral("block_kind")))
        kinds.push_back(label->text());
    EXPECT_EQ(kinds, (std::vector<QString> { QStringLiteral("文字"), QStringLiteral("file"), QString() }));

    // Moving and editing around them leaves them as they were.
    drawn<QPlainTextEdit>(QStringLiteral("block_text"))[0]->setPlainText(QStringLiteral("改过"));
    // Moves the unknown block up past the text typed just before, so the redraw has to keep both
    // the edit and the foreign data.
    editor->move_block(1, -1);
    when_modal_shown([](QDialog* dialog) { static_cast<BlockEditor*>(dialog)->confirm(); });
    const std::optional<BlockList> result = editor->get_result();
    ASSERT_TRUE(result);
    // Whole JSON values are compared, so a field lost or changed in an unknown block would fail
    // here.
    EXPECT_EQ(*result, (BlockList { later, make_text_block("改过"), untyped }));
}

// A picture of 4100 x 4100 pixels: red, or blue.
std::string large_picture(const std::filesystem::path& file, Qt::GlobalColor colour)
{
    // At 4 bytes a pixel this is about 67 MB once decoded, a cost worth paying once and not at
    // every redraw.
    QImage picture(4100, 4100, QImage::Format_RGB32);
    picture.fill(colour);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
    return file.string();
}

TEST_F(BlockEditorTest, ALargePictureIsDecodedOncePerModificationTime)
{
    const std::filesystem::path file = home.root() / "large.png";
    large_picture(file, Qt::red);
    const auto shown_colour = [this] {
        const std::vector<QLabel*> thumbs = drawn<QLabel>(QStringLiteral("block_thumbnail"));
        // Samples one pixel of the thumbnail; with none or several drawn, the invalid colour
        // returned equals neither red nor blue.
        return thumbs.size() == 1 ? thumbs[0]->pixmap().toImage().pixelColor(36, 27) : QColor();
    };
    open(Json::array({ make_text_block("看图"), make_image_block(file.string()) }));
    EXPECT_EQ(shown_colour(), QColor(Qt::red));

    // Another picture under the same name and time: the redraw shows the thumbnail made before.
    const auto modified = std::filesystem::last_write_time(file);
    large_picture(file, Qt::blue);
    // Saving gave the file a new time, so the old one is put back after the write. The file is now
    // blue under the time of the red picture.
    std::filesystem::last_write_time(file, modified);
    // Called for the redraw it causes; red afterwards shows that the file was not decoded again.
    editor->add_text();
    EXPECT_EQ(shown_colour(), QColor(Qt::red));

    // A new time is a new picture.
    std::filesystem::last_write_time(file, modified + std::chrono::seconds(5));
    // The file's content has not changed since the last redraw, so the switch to blue comes from
    // the new time alone.
    editor->add_text();
    EXPECT_EQ(shown_colour(), QColor(Qt::blue));
}

}  // namespace
}  // namespace quillet::panel
