/*
 * Shows a list of blocks as a column of cards and lets the user type in them, reorder, add,
 * replace and delete them. blocks_ holds the data and ids_ runs parallel to it, while the cards
 * are short-lived views that redraw() builds anew after a change. Typed text stays in the text
 * boxes until it is captured into blocks_, so the operations that change the list capture first.
 * Boxes find their blocks by id, because positions shift while old boxes are still registered.
 * Confirming filters the blocks into result_, which get_result() returns once the dialog has
 * closed.
 */
#include "panel/phrases/block_editor.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "common/text.h"
#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/notices/file_chooser.h"
#include "panel/notices/popup_menu.h"
#include "panel/phrases/block_card.h"
#include "phrases/phrase_text.h"
#include "phrases/template_vars.h"

namespace quillet::panel {

namespace {

constexpr int FIRST_FOCUS_MS = 120;
constexpr int FOCUS_AFTER_SWITCH_MS = 50;
constexpr int FOCUS_AFTER_ADD_MS = 80;
constexpr Shade TEXT_OUTLINE { "#C7D7F8", "#34497A" };
constexpr Shade IMAGE_OUTLINE { "#ffd591", "#6B4A1F" };
constexpr Shade IMAGE_TEXT { "#fa8c16", "#FFA940" };
constexpr Shade IMAGE_HOVER { "#fff8f0", "#3A2A17" };
constexpr Shade VARIABLE_TEXT { "#555", "#B4B9C1" };
const QString IMAGE_FILTERS = QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.gif *.webp);;所有文件 (*.*)");

QPushButton* add_bar_button(const QString& name, const QString& label, QLatin1StringView outline,
    QLatin1StringView text, QLatin1StringView hover)
{
    QPushButton* button = make_button(label, outlined_button_style(outline, text, hover), system_font(11));
    button->setObjectName(name);
    button->setFixedHeight(34);
    stretch_across(button);
    return button;
}

}  // namespace

BlockEditor::BlockEditor(QWidget* parent, const Json& phrase)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , notices_(this)
{
    setObjectName(QStringLiteral("block_editor"));
    setWindowTitle(QStringLiteral("编辑话术"));
    setModal(true);
    resize(520, 500);
    // A null phrase starts as one empty text block, so a new phrase opens with something to type
    // into.
    blocks_ = phrase.is_null() ? BlockList { make_text_block("") } : phrases::normalize_phrase(phrase);
    // Ids are handed out in step with the blocks: three blocks get 0, 1 and 2, and next_id_ is
    // left at 3.
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        ids_.push_back(next_id_++);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_header());
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("block_canvas"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("block_canvas_body"));
    canvas->setStyleSheet(QStringLiteral("QWidget#block_canvas_body { background: %1; }").arg(APP_BG));
    canvas_column_ = new QVBoxLayout(canvas);
    canvas_column_->setContentsMargins(0, 7, 0, 0);
    canvas_column_->setSpacing(0);
    // This stretch must stay the last item of the column. redraw() inserts card i at index i,
    // ahead of it, which keeps a short list packed at the top.
    canvas_column_->addStretch(1);
    scroll->setWidget(canvas);
    column->addWidget(scroll, 1);
    column->addWidget(build_add_bar());
    // The first cards are built here; the focus comes by timer afterwards because box_of_active()
    // needs the boxes that redraw() registers.
    redraw();
    focus_active_later(FIRST_FOCUS_MS);
}

QWidget* BlockEditor::build_header()
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("block_editor_header"));
    header->setFixedHeight(44);
    header->setStyleSheet(QStringLiteral("QFrame#block_editor_header { background: %1; border: none;"
                                         " border-bottom: 1px solid %2; }")
                              .arg(HEADER_BG, BORDER));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(4);
    row->addWidget(make_label(
        QStringLiteral("block_editor_title"), QStringLiteral("编辑话术"), TEXT_MAIN, panel_font(13, true)));
    row->addStretch(1);
    QPushButton* cancel = make_button(QStringLiteral("取消"),
        outlined_button_style(BORDER, TEXT_SUB, PILL_HOVER), system_font(12), QSize(60, 28));
    cancel->setObjectName(QStringLiteral("block_editor_cancel"));
    // Rejecting leaves result_ unset, which is how get_result() reports a cancel.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    QPushButton* ok
        = make_button(QStringLiteral("确认"), primary_button_style(8), system_font(12, true), QSize(60, 28));
    ok->setObjectName(QStringLiteral("block_editor_confirm"));
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    row->addWidget(ok);
    return header;
}

QWidget* BlockEditor::build_add_bar()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("block_add_bar"));
    bar->setFixedHeight(52);
    bar->setStyleSheet(QStringLiteral("QFrame#block_add_bar { background: %1; border: none; }").arg(SURFACE));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    QPushButton* text = add_bar_button(
        QStringLiteral("block_add_text"), QStringLiteral("＋ 添加文字"), TEXT_OUTLINE, PRIMARY, ACCENT_SOFT);
    connect(text, &QPushButton::clicked, this, [this] { add_text(); });
    QPushButton* image = add_bar_button(QStringLiteral("block_add_image"), QStringLiteral("＋ 添加图片"),
        IMAGE_OUTLINE, IMAGE_TEXT, IMAGE_HOVER);
    connect(image, &QPushButton::clicked, this, [this] { add_image(); });
    QPushButton* variable = add_bar_button(QStringLiteral("block_add_variable"), QStringLiteral("{{变量}}"),
        BORDER_WEAK, VARIABLE_TEXT, HOVER_BG);
    connect(variable, &QPushButton::clicked, this, [this] { show_variable_menu(); });
    variable_button_ = variable;
    set_spoken(variable, QStringLiteral("插入变量"));
    for (QPushButton* button : { text, image, variable })
        row->addWidget(button, 1);
    return bar;
}

// Blocks in exec() until the window closes. result_ is filled by confirm() alone, so every other
// way of closing gives an empty optional.
std::optional<BlockList> BlockEditor::get_result()
{
    exec();
    return result_;
}

// Gives the block's present index, or -1 once the block has been deleted. With ids_ at {0, 2}, id
// 2 is at position 1 and id 1 gives -1.
int BlockEditor::position_of(int block_id) const
{
    const auto found = std::find(ids_.begin(), ids_.end(), block_id);
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

void BlockEditor::capture_box(const TextBox& box)
{
    // A box can outlive its block: delete_block() erases the block first, and the capture inside
    // redraw() then still meets the old box. The -1 makes that box skipped instead of overwriting
    // a neighbour.
    const int position = position_of(box.block_id);
    if (position >= 0)
        blocks_[static_cast<std::size_t>(position)]["content"]
            = text::trim(box.box->toPlainText().toStdString());
}

void BlockEditor::capture_text()
{
    for (const TextBox& box : boxes_)
        capture_box(box);
}

// Throws the cards away and builds one per block from blocks_. Pointers into boxes_ are invalid
// after this call.
void BlockEditor::redraw()
{
    // Comes first because the boxes dropped below may hold typing that is not yet in blocks_, and
    // the new cards are filled from there.
    capture_text();
    // Old cards may be in the middle of their own focus event, so they go later.
    for (const TextBox& box : boxes_)
        box.box->removeEventFilter(this);
    // Hidden at once, since deleteLater() waits for the event loop and the old cards would
    // otherwise show beside the new ones. Hiding a focused box can pass the focus to another old
    // box; with the filters already removed, that cannot change active_idx_.
    for (QWidget* card : cards_) {
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    boxes_.clear();
    const int count = static_cast<int>(blocks_.size());
    for (int i = 0; i < count; ++i) {
        BlockCardActions actions;
        // The end cards lack the move that would leave the list: of three, card 0 gets only down,
        // card 1 both and card 2 only up. The actions hold the position i, not the id, so they fit
        // only the order drawn here and are replaced at the next redraw.
        if (i > 0)
            actions.on_up = [this, i] { move_block(i, -1); };
        if (i < count - 1)
            actions.on_down = [this, i] { move_block(i, 1); };
        actions.on_delete = [this, i] { delete_block(i); };
        actions.on_replace = [this, i] { replace_image(i); };
        auto* card = new BlockCard(blocks_[static_cast<std::size_t>(i)], i == active_idx_, actions);
        auto* holder = new QWidget;
        auto* inset = new QHBoxLayout(holder);
        inset->setContentsMargins(12, 0, 12, 7);
        inset->addWidget(card);
        // Old holders still waiting for deletion may sit in the layout too. Inserting at i puts
        // the new ones in front of them in block order.
        canvas_column_->insertWidget(i, holder);
        cards_.push_back(holder);
        // Cards without a text box get no entry, so boxes_ can be shorter than blocks_ and must be
        // searched by id, never indexed by block position.
        if (QPlainTextEdit* box = card->text_box()) {
            box->installEventFilter(this);
            boxes_.push_back({ box, ids_[static_cast<std::size_t>(i)] });
        }
    }
}

// Watches the text boxes' focus: losing it stores the text, gaining it makes that block the active
// one. Events are only observed and still go to the base class, so the boxes handle them as usual.
bool BlockEditor::eventFilter(QObject* watched, QEvent* event)
{
    const auto box = std::find_if(
        boxes_.begin(), boxes_.end(), [watched](const TextBox& b) { return b.box == watched; });
    if (box == boxes_.end())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        capture_box(*box);
    } else if (event->type() == QEvent::FocusIn) {
        const int position = position_of(box->block_id);
        // The comparison with active_idx_ ends the cycle. The redraw below gives the focus to the
        // new active box, whose own focus event arrives here with position equal to active_idx_
        // and must not cause another redraw.
        if (position >= 0 && position != active_idx_) {
            active_idx_ = position;
            // Redrawn after the focus event has been handled: the box is still in use now.
            QTimer::singleShot(0, this, [this] {
                redraw();
                focus_active_later(FOCUS_AFTER_SWITCH_MS);
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The box is looked up when the timer fires, not when it is set, because a redraw in between
// replaces the boxes. If the active block has no text box, nothing happens. Passing this as
// context drops the call if the dialog is destroyed first.
void BlockEditor::focus_active_later(int delay_ms)
{
    QTimer::singleShot(delay_ms, this, [this] {
        if (const TextBox* box = box_of_active())
            box->box->setFocus();
    });
}

// Returns null when the active block has no text box, and when the list is empty, where
// active_idx_ is 0 but ids_ has no entry. The pointer leads into boxes_, so use it before the next
// redraw().
const BlockEditor::TextBox* BlockEditor::box_of_active() const
{
    if (active_idx_ < 0 || active_idx_ >= static_cast<int>(ids_.size()))
        return nullptr;
    const int id = ids_[static_cast<std::size_t>(active_idx_)];
    const auto box
        = std::find_if(boxes_.begin(), boxes_.end(), [id](const TextBox& b) { return b.block_id == id; });
    return box == boxes_.end() ? nullptr : &*box;
}

void BlockEditor::move_block(int index, int step)
{
    capture_text();
    const int target = index + step;
    if (index >= 0 && target >= 0 && target < static_cast<int>(blocks_.size())) {
        std::swap(blocks_[static_cast<std::size_t>(index)], blocks_[static_cast<std::size_t>(target)]);
        // Ids travel with their blocks, so the capture in redraw(), still reading the old boxes,
        // writes each text back to its own block. Moving index 2 by -1 turns ids {0, 1, 2} into
        // {0, 2, 1} and makes index 1 active.
        std::swap(ids_[static_cast<std::size_t>(index)], ids_[static_cast<std::size_t>(target)]);
        active_idx_ = target;
    }
    redraw();
}

void BlockEditor::delete_block(int index)
{
    capture_text();
    if (index < 0 || index >= static_cast<int>(blocks_.size()))
        return;
    blocks_.erase(blocks_.begin() + index);
    ids_.erase(ids_.begin() + index);
    // Keeps the active index inside the shorter list: with three blocks and index 2 active, a
    // deletion leaves 1. For an emptied list the inner max makes the upper bound 0, as clamp needs
    // a bound not below the lower one.
    active_idx_ = std::clamp(active_idx_, 0, std::max(0, static_cast<int>(blocks_.size()) - 1));
    redraw();
}

void BlockEditor::append_block(Block block)
{
    blocks_.push_back(std::move(block));
    // next_id_ only grows and a deleted id is never reused, so an old box cannot be mistaken for
    // the new block's.
    ids_.push_back(next_id_++);
    active_idx_ = static_cast<int>(blocks_.size()) - 1;
    redraw();
}

void BlockEditor::add_text()
{
    capture_text();
    append_block(make_text_block(""));
    focus_active_later(FOCUS_AFTER_ADD_MS);
}

void BlockEditor::add_image()
{
    capture_text();
    // A cancelled chooser leaves the list as it was; a chosen file is appended and becomes the
    // active block.
    if (const std::optional<QString> path = choose_open_file(this, QStringLiteral("选择图片"), IMAGE_FILTERS))
        append_block(make_image_block(path->toStdString()));
}

void BlockEditor::replace_image(int index)
{
    capture_text();
    if (index < 0 || index >= static_cast<int>(blocks_.size()))
        return;
    if (const std::optional<QString> path
        = choose_open_file(this, QStringLiteral("替换图片"), IMAGE_FILTERS)) {
        // Only the path is overwritten; the block keeps its other fields, its id and its place.
        blocks_[static_cast<std::size_t>(index)]["path"] = path->toStdString();
        active_idx_ = index;
        redraw();
    }
}

void BlockEditor::show_variable_menu()
{
    // The cursor of the active box is read before the menu takes the click.
    const TextBox* box = box_of_active();
    const int cursor = box ? box->box->textCursor().position() : 0;
    PopupMenu menu(this);
    std::vector<std::string> names { phrases::CUSTOMER_NAME_VARIABLE, phrases::CLIPBOARD_VARIABLE };
    for (const std::string& name : phrases::system_variable_names())
        names.push_back(name);
    // Each entry keeps its own copy of the name and of the cursor read above, so the token goes
    // where the cursor was before the menu opened.
    for (const std::string& name : names) {
        const QString shown = QString::fromStdString(name);
        menu.add_command(QStringLiteral("{{%1}}").arg(shown),
            [this, shown, cursor] { insert_variable_token(shown, cursor); });
    }
    menu.add_separator();
    menu.add_command(QStringLiteral("其他变量…"), [this] { insert_variable(); });
    menu.show(variable_button_);
}

void BlockEditor::insert_variable()
{
    // The cursor of the active box is read before the dialog takes the focus.
    const TextBox* box = box_of_active();
    const int cursor = box ? box->box->textCursor().position() : 0;
    const std::optional<QString> answer = notices_.ask_input(
        QStringLiteral("插入变量"), QStringLiteral("输入变量名，例如：客户名、订单号、日期、时间、星期"));
    // A cancelled dialog and an answer of blanks both end as an empty name, and nothing is
    // inserted. Trimming keeps stray spaces out of the braces.
    const std::string name = answer ? text::trim(answer->toStdString()) : std::string();
    if (!name.empty())
        insert_variable_token(QString::fromStdString(name), cursor);
}

void BlockEditor::insert_variable_token(const QString& name, int cursor)
{
    const QString token = QStringLiteral("{{%1}}").arg(name);
    const TextBox* box = box_of_active();
    if (box) {
        QTextCursor at = box->box->textCursor();
        // The cursor was read earlier and the text may be shorter now, so it is limited to the
        // end: position 12 in a text of 5 becomes 5. Setting the position also drops a selection,
        // so selected text is not replaced by the token.
        at.setPosition(std::min(cursor, static_cast<int>(box->box->toPlainText().size())));
        at.insertText(token);
        // Inserting through a cursor raises no focus event, so the new text is stored here
        // directly.
        capture_box(*box);
        return;
    }
    capture_text();
    append_block(make_text_block(token.toStdString()));
}

// Drops text blocks that hold only white space and keeps all others: an empty text, an image and
// "hi" leave the image and "hi". With nothing left the window stays open and result_ unset.
void BlockEditor::confirm()
{
    capture_text();
    BlockList kept;
    for (const Block& block : blocks_) {
        if (!is_text_block(block) || text::has_non_space(block_content(block)))
            kept.push_back(block);
    }
    if (kept.empty())
        return;
    result_ = std::move(kept);
    accept();
}

}  // namespace quillet::panel
