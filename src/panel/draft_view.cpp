/*
 * Builds the view around one text box and reads and replaces the draft through it. The box itself
 * holds the draft, with no second copy here to keep in step. Changes by typing and by
 * ai_set_reply() both arrive at on_draft_modified() through the box's textChanged signal.
 */
#include "panel/draft_view.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/text.h"
#include "panel/fonts.h"
#include "panel/layout_helpers.h"
#include "panel/palette.h"
#include "panel/panel_app.h"

namespace quillet::panel {

DraftView::DraftView(PanelApp& app, QWidget* parent)
    : QFrame(parent)
    , app_(app)
    , draft_box_(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("draft_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);

    draft_box_->setObjectName(QStringLiteral("draft_box"));
    draft_box_->setFont(panel_font(12));
    draft_box_->setMinimumHeight(88);
    draft_box_->setStyleSheet(
        QStringLiteral("QPlainTextEdit#draft_box { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 4px; }")
            .arg(SURFACE, TEXT_MAIN, BORDER));
    connect(draft_box_, &QPlainTextEdit::textChanged, this, &DraftView::on_draft_modified);
    add_inset(column, draft_box_, 12, 0, 12, 6);
    // The box is the last item at this point, so count() - 1 is its index; stretch 1 gives it the
    // view's spare height.
    column->setStretch(column->count() - 1, 1);
    // The inline error bar stands directly above the draft box.
    app_.notices().place_inline_error_host(column, column->count() - 1);
}

// Trims a copy by way of UTF-8 and leaves the box as it is; a box with only blanks gives an empty
// string.
QString DraftView::ai_get_reply() const
{
    return QString::fromStdString(text::trim(draft_box_->toPlainText().toStdString()));
}

void DraftView::ai_set_reply(const QString& text)
{
    // setPlainText() emits textChanged, so the handler needs no call of its own here. It also
    // clears the box's built-in undo history.
    draft_box_->setPlainText(text);
}

void DraftView::on_draft_modified()
{
}

void DraftView::reset_for_new_target()
{
    ai_set_reply(QString());
}

void DraftView::sync_primary_action()
{
}

void DraftView::insert_phrase_to_draft(const Json&)
{
}

void DraftView::show_ai_settings()
{
}

void DraftView::bind_shortcuts(QWidget*)
{
}

}  // namespace quillet::panel
