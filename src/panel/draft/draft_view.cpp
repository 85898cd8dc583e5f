#include "panel/draft/draft_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/text.h"
#include "panel/draft/draft_keeper.h"
#include "panel/draft/draft_texts.h"
#include "panel/draft/grounding_notes.h"
#include "panel/draft/loading_animation.h"
#include "panel/draft/primary_action.h"
#include "panel/draft/refine_toolbar.h"
#include "panel/draft/suggestion_strip.h"
#include "panel/look/fonts.h"
#include "panel/look/layout_helpers.h"
#include "panel/look/outlined_frame.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/notices/notices.h"
#include "panel/notices/popup_menu.h"
#include "panel/settings/ai_settings.h"
#include "panel/settings/kb_row.h"
#include "panel/shell/send_pipeline.h"

namespace quillet::panel {

namespace {

const QString IDLE_STATUS = QStringLiteral("打开聊天后，点底部按钮读取并生成");

// Both combinations mean undo, as there is no redo. The modifiers must match exactly, so adding
// Alt rules the keys out, while the keypad flag is masked off first. On macOS Qt reports the
// Command key as ControlModifier.
bool is_undo_keys(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == Qt::Key_Z
        && (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier));
}

constexpr int BOX_RADIUS = 8;
constexpr QMargins BOX_PADDING { 4, 4, 4, 4 };

// A text box on a white ground in the panel's text colour, inside a rounded outline.
OutlinedFrame* make_text_box(QPlainTextEdit* box, const QString& name, const QFont& font)
{
    box->setObjectName(name);
    box->setFont(font);
    box->setFrameShape(QFrame::NoFrame);
    set_text_colour(box, QColor(TEXT_MAIN));
    return enclose(box, QColor(BORDER), BOX_RADIUS, BOX_PADDING);
}

}  // namespace

DraftView::DraftView(Notices& notices, const Settings& settings, ClientStatus& status, SendPipeline& sends,
    AiSettings& ai_settings, std::function<void()> show_view, QWidget* parent)
    : QFrame(parent)
    , notices_(notices)
    , settings_(settings)
    , status_(status)
    , sends_(sends)
    , ai_settings_(ai_settings)
    , show_view_(std::move(show_view))
    , draft_box_(new DraftBox([this] {
        notices_.show_inline_error(
            QStringLiteral("草稿最多 %1 个字符，超出的部分已舍去").arg(DraftBox::MAX_CHARS));
    }))
{
    setObjectName(QStringLiteral("draft_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    build_summary_card(column);

    draft_frame_ = make_text_box(draft_box_, QStringLiteral("draft_box"), panel_font(12));
    draft_box_->setTabChangesFocus(true);
    set_spoken(draft_box_, QStringLiteral("回复草稿"), QStringLiteral("AI 生成的回复，可直接修改后发送"));
    draft_frame_->setMinimumHeight(88);
    // Ctrl+Z steps back through the draft history; the box's own undo would step through streamed
    // pieces and the program's replacements instead.
    draft_box_->setUndoRedoEnabled(false);
    connect(draft_box_, &QPlainTextEdit::textChanged, this, &DraftView::on_draft_modified);
    new DraftKeeper(draft_box_);
    add_inset(column, draft_frame_, 12, 0, 12, 6);
    column->setStretch(column->count() - 1, 1);
    // The inline error bar stands directly above the draft box.
    notices_.place_inline_error_host(this, column, column->count() - 1);
    anim_ = std::make_unique<LoadingAnimation>(
        draft_box_, [this](const QString& colour) { set_border(colour); });

    build_bottom(column);
    update_kb_row_in_background(settings_, kb_row_);
    // A send in flight keeps the main button busy; its end may change the toolbar too.
    connect(&sends_, &SendPipeline::sending_changed, this,
        [this](bool sending) { sending ? sync_primary_action() : on_draft_modified(); });
    sync_primary_action();
}

// Defined where loading_animation.h is included, because deleting anim_ through std::unique_ptr
// needs the complete type.
DraftView::~DraftView() = default;

void DraftView::build_summary_card(QVBoxLayout* column)
{
    auto* card = new OutlinedFrame(QColor(SURFACE), QColor(BORDER), 12);
    card->setObjectName(QStringLiteral("summary_card"));
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    status_line_ = make_label(QStringLiteral("ai_status"), IDLE_STATUS, TEXT_MAIN, panel_font(12));
    add_inset(inside, status_line_, 12, 8, 12, 0);
    ButtonStyle summary_style = flat_button_style(TEXT_SUB, PILL_HOVER);
    summary_style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    summary_style.inset = 6;
    summary_button_
        = make_button(QStringLiteral("▸ 未读取当前对话"), summary_style, panel_font(11), QSize(0, 26));
    summary_button_->setObjectName(QStringLiteral("context_summary"));
    summary_button_->setMinimumWidth(0);
    summary_button_->setMaximumWidth(QWIDGETSIZE_MAX);
    connect(summary_button_, &QPushButton::clicked, this, &DraftView::toggle_context);
    add_inset(inside, summary_button_, 6, 2, 6, 6);
    add_inset(column, card, 12, 10, 12, 6);

    kb_row_ = make_kb_row([this] { show_ai_settings(); });
    add_inset(column, kb_row_, 12, 0, 12, 4);

    // The box under the summary is made when a chat is first read into it.
    context_slot_ = new QVBoxLayout;
    context_slot_->setContentsMargins(12, 0, 12, 6);
    column->addLayout(context_slot_);
    // The phrases that answer the chat read come next; empty, and so taking no room, until then.
    suggestion_slot_ = new QVBoxLayout;
    suggestion_slot_->setContentsMargins(12, 0, 12, 6);
    column->addLayout(suggestion_slot_);
}

QPlainTextEdit* DraftView::context_box()
{
    if (context_box_ == nullptr) {
        context_box_ = new QPlainTextEdit;
        context_box_->setReadOnly(true);
        context_box_->setTabChangesFocus(true);
        set_spoken(context_box_, QStringLiteral("当前对话"));
        context_frame_ = make_text_box(context_box_, QStringLiteral("context_box"), panel_font(11));
        context_frame_->setFixedHeight(120);
        context_slot_->addWidget(context_frame_);  // in the view before it may be shown
        context_frame_->setVisible(ctx_expanded_);
    }
    return context_box_;
}

void DraftView::build_bottom(QVBoxLayout* column)
{
    toolbar_ = new RefineToolbar([this](const QString& instruction) { ai_refine(instruction); },
        [this] { ai_refine_custom(); }, [this] { ai_undo_draft(); });
    toolbar_->hide();
    column->addWidget(toolbar_);

    source_caption_ = make_label(QStringLiteral("source_caption"), QString(), TEXT_WEAK, panel_font(11));
    source_caption_->setFixedHeight(16);
    add_inset(column, source_caption_, 14, 0, 14, 2);
    grounding_notes_ = new GroundingNotes(notices_);
    add_inset(column, grounding_notes_, 8, 0, 8, 2);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 2, 12, 10);
    row->setSpacing(6);
    primary_button_ = make_button(QString(), primary_button_style(10), panel_font(13, true), QSize(0, 38));
    primary_button_->setObjectName(QStringLiteral("primary_button"));
    primary_button_->setMinimumWidth(0);
    primary_button_->setMaximumWidth(QWIDGETSIZE_MAX);
    connect(primary_button_, &QPushButton::clicked, this, [this] {
        PrimaryState state { sends_.sending(), ai_reading_, ai_generating_, draft_has_text() };
        switch (primary_look(state).action) {
        case PrimaryAction::cancel:
            ai_cancel_generation();
            break;
        case PrimaryAction::read_and_generate:
            ai_read_and_generate();
            break;
        case PrimaryAction::send:
            ai_send_reply();
            break;
        case PrimaryAction::none:
            break;
        }
    });
    row->addWidget(primary_button_, 1);
    overflow_button_ = make_button(QStringLiteral("⋯"),
        outlined_button_style(BORDER, TEXT_SUB, ACCENT_SOFT, 10), system_font(16, true), QSize(44, 38));
    overflow_button_->setObjectName(QStringLiteral("draft_overflow_button"));
    set_spoken(overflow_button_, QStringLiteral("更多草稿操作"), QStringLiteral("存入知识库、清空草稿等"));
    connect(overflow_button_, &QPushButton::clicked, this, &DraftView::ai_overflow_menu);
    row->addWidget(overflow_button_);
    column->addLayout(row);
}

void DraftView::clear_source()
{
    source_caption_->clear();
    grounding_notes_->clear();
}

void DraftView::set_border(const QString& colour)
{
    draft_frame_->set_colours(QColor(SURFACE), QColor(colour));
}

// The draft as the rest of the view sees it: trimmed, so a box with only blanks counts as empty
// for sending, refining and the toolbar.
QString DraftView::ai_get_reply() const
{
    return QString::fromStdString(text::trim(draft_box_->toPlainText().toStdString()));
}

bool DraftView::draft_has_text() const
{
    return !ai_get_reply().isEmpty();
}

void DraftView::ai_set_reply(const QString& text)
{
    draft_box_->set_text(text);
}

void DraftView::ai_set_status(const QString& text)
{
    status_line_->setText(text);
}

void DraftView::ai_set_context(const QString& text)
{
    context_box()->setPlainText(text);
}

void DraftView::set_context_summary(const QString& summary)
{
    set_label(summary_button_, (ctx_expanded_ ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + summary);
}

void DraftView::toggle_context()
{
    // Flipped first, because context_box and set_context_summary both read it below.
    ctx_expanded_ = !ctx_expanded_;
    QString summary = summary_button_->text();
    // The old arrow is stripped before the new one is added: "▸ 读取失败" becomes "读取失败" and then "▾
    // 读取失败". Otherwise the arrows would pile up with each click.
    while (!summary.isEmpty()
        && (summary.front() == QChar(u'▸') || summary.front() == QChar(u'▾') || summary.front().isSpace()))
        summary.remove(0, 1);
    context_box();  // made on first use, in its frame
    context_frame_->setVisible(ctx_expanded_);
    set_context_summary(summary);
}

void DraftView::on_draft_modified()
{
    draft_box_->document()->setModified(false);
    sync_primary_action();
    const bool has_text = draft_has_text();
    // isHidden asks whether the toolbar itself was hidden, whereas isVisible would also be false
    // while a parent is not shown. The undo button is set only on this change; later pushes and
    // clears of the history update it themselves.
    if (has_text && toolbar_->isHidden()) {
        toolbar_->show();
        toolbar_->set_undo_visible(!draft_history_.empty());
    } else if (!has_text && !toolbar_->isHidden()) {
        toolbar_->hide();
    }
}

void DraftView::sync_primary_action()
{
    const PrimaryLook look
        = primary_look({ sends_.sending(), ai_reading_, ai_generating_, draft_has_text() });
    primary_button_->setText(look.label);
    primary_button_->setEnabled(look.enabled);
    primary_button_->set_style(primary_button_style(10, look.face, look.hover));
}

void DraftView::ai_overflow_menu()
{
    const auto when = [](bool enabled) { return enabled ? CommandState::normal : CommandState::disabled; };
    const bool has_text = draft_has_text();
    PopupMenu(window())
        .add_command(
            QStringLiteral("重新生成"), [this] { ai_regenerate(); },
            when(!ai_messages_.empty() && !ai_generating_ && !ai_reading_))
        .add_separator()
        .add_command(
            QStringLiteral("复制草稿"), [this] { ai_copy_reply(); }, when(has_text))
        .add_command(
            QStringLiteral("存入知识库…"), [this] { ai_kb_capture_async(); }, when(has_text))
        .add_separator()
        .add_command(
            QStringLiteral("清空草稿"), [this] { ai_clear_reply(); }, when(has_text))
        .show(overflow_button_);
}

void DraftView::ai_set_refine_enabled(bool enabled)
{
    toolbar_->set_refine_enabled(enabled);
}

void DraftView::push_draft_history(const QString& draft)
{
    draft_history_.push(draft);
    // Asked of the stack instead of set to true, because an empty draft is not stored and can
    // leave the history empty.
    toolbar_->set_undo_visible(!draft_history_.empty());
}

void DraftView::clear_draft_history()
{
    draft_history_.clear();
    toolbar_->set_undo_visible(false);
}

void DraftView::reset_for_new_target()
{
    ai_set_reply(QString());
    on_draft_modified();
    ai_messages_.clear();
    clear_draft_history();
    set_context_summary(QStringLiteral("已切换 IM，请重新读取"));
    ai_set_status(IDLE_STATUS);
    ai_set_context(QString());
    if (suggestions_ != nullptr)
        suggestions_->clear();
    sync_primary_action();
}

void DraftView::set_suggestions(SuggestionStrip* strip)
{
    suggestions_ = strip;
    suggestion_slot_->addWidget(strip);
}

void DraftView::show_ai_settings()
{
    ai_settings_.show_ai_settings();
}

void DraftView::bind_shortcuts(QWidget* window)
{
    shortcut_window_ = window;
    qApp->installEventFilter(this);
    for (const QKeySequence& keys :
        { QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) }) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &DraftView::ai_undo_draft);
    }
}

bool DraftView::eventFilter(QObject* watched, QEvent* event)
{
    // Text inputs claim Ctrl+Z for their own undo before window shortcuts are looked at; leaving
    // the claim unanswered lets the window's undo shortcut have the keys.
    if (event->type() == QEvent::ShortcutOverride && is_undo_keys(static_cast<QKeyEvent*>(event))) {
        // An application filter also sees objects that are not widgets; for those the cast gives
        // null and the event passes on.
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Limited to the bound window, so text inputs in a dialog, which is a window of its own,
        // keep their own undo.
        if (widget && shortcut_window_ && widget->window() == shortcut_window_) {
            event->ignore();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace quillet::panel
