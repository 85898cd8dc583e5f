#include "phrase_shots.h"

#include <QComboBox>
#include <QLineEdit>

#include "panel/phrases/phrase_card.h"
#include "panel/phrases/phrase_filter.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/panel_app.h"
#include "phrases/phrase_text.h"
#include "screen_grab.h"

namespace quillet::screenshots {

namespace {

// True once the card list shows what the library gives for the current group and `query`: the
// search's debounced rebuild has run.
bool list_shows(panel::PanelApp& app, const QString& query)
{
    std::vector<Json> expected;
    for (const panel::ResultRow& row :
        panel::filter_phrases(app.phrases(), app.current_group(), query.toStdString()))
        expected.push_back(row.phrase);
    return app.phrase_view().visible_phrases() == expected;
}

// Types `text` into the search field as the agent would and waits for the rebuild.
void search_for(panel::PanelApp& app, const QString& text)
{
    panel::PhraseView& view = app.phrase_view();
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("phrase_search"));
    view.focus_search();
    search->insert(text);
    settle_until([&] { return list_shows(app, text); });
}

// The card of the group's phrase that holds a picture; the editor opens on it.
panel::PhraseCard* card_with_picture(panel::PanelApp& app)
{
    for (panel::PhraseCard* card : app.phrase_view().findChildren<panel::PhraseCard*>())
        if (phrases::has_images(card->phrase()))
            return card;
    return nullptr;
}

}  // namespace

void take_phrase_shots(const ShotTaker& shots, panel::PanelApp& app)
{
    app.switch_mode(QStringLiteral("phrases"));
    auto* groups = app.phrase_view().findChild<QComboBox*>(QStringLiteral("group_selector"));
    // The group with a picture in one of its phrases, chosen as the agent would.
    groups->setCurrentText(QStringLiteral("售后服务"));
    app.phrase_view().on_group_change();
    shots.take("phrases-comfortable");

    // What the header menu's density entry does.
    app.toggle_density();
    shots.take("phrases-compact");
    app.toggle_density();

    // A word in phrases of this group and of two others.
    search_for(app, QStringLiteral("订单"));
    shots.take("phrases-search");
    app.phrase_view().clear_search();
    settle_until([&] { return list_shows(app, QString()); });

    if (panel::PhraseCard* card = card_with_picture(app)) {
        shots.take_modal(
            "phrase-editor", [&] { app.phrase_view().edit_phrase(card->index(), card->group()); });
    }
    app.switch_mode(QStringLiteral("ai"));
}

}  // namespace quillet::screenshots
