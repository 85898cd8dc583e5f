/*
 * Sets up the phrase view as a named frame with a column layout free of margins and spacing, and
 * keeps a reference to the app, which must therefore outlive the view.
 */
#include "panel/phrase_view.h"

#include <QVBoxLayout>

#include "panel/panel_app.h"

namespace quillet::panel {

PhraseView::PhraseView(PanelApp& app, QWidget* parent)
    : QFrame(parent)
    , app_(app)
{
    setObjectName(QStringLiteral("phrase_view"));
    // Given the frame as parent, the layout is installed on it and belongs to it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void PhraseView::refresh_cards()
{
}

void PhraseView::bind_shortcuts(QWidget*)
{
}

// An empty optional means that no card is selected.
std::optional<SelectedPhrase> PhraseView::selected_phrase() const
{
    return std::nullopt;
}

QWidget* PhraseView::manage_button() const
{
    return nullptr;
}

void PhraseView::add_group()
{
}

void PhraseView::rename_group()
{
}

void PhraseView::delete_group()
{
}

void PhraseView::edit_phrase(int, const std::string&)
{
}

void PhraseView::delete_phrase()
{
}

void PhraseView::export_phrases()
{
}

void PhraseView::import_phrases()
{
}

void PhraseView::do_send(const Json&)
{
}

}  // namespace quillet::panel
