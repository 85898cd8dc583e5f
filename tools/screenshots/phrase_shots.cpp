#include "phrase_shots.h"

#include <optional>

#include <QComboBox>
#include <QLineEdit>

#include "panel/phrases/card_list.h"
#include "panel/phrases/phrase_filter.h"
#include "panel/phrases/phrase_list_model.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/panel_app.h"
#include "phrases/phrase_text.h"
#include "screen_grab.h"

namespace quillet::screenshots {

namespace {

// The rows the card list shows.
const panel::PhraseListModel& shown_rows(panel::PanelApp& app)
{
    const auto* list = app.phrase_view().findChild<panel::CardList*>(QStringLiteral("card_list"));
    return *static_cast<const panel::PhraseListModel*>(list->model());
}

// True once the card list shows what the library gives for the current group and `query`: the
// search's debounced rebuild has run.
bool list_shows(panel::PanelApp& app, const QString& query)
{
    const std::vector<panel::ResultRow> expected = panel::filter_phrases(
        app.phrase_library().phrases(), app.phrase_library().current_group(), query.toStdString());
    const panel::PhraseListModel& shown = shown_rows(app);
    if (shown.size() != static_cast<int>(expected.size()))
        return false;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.row(i).phrase != expected[static_cast<std::size_t>(i)].phrase)
            return false;
    }
    return true;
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

// The row of the group's phrase that holds a picture; the editor opens on it.
std::optional<panel::ResultRow> row_with_picture(panel::PanelApp& app)
{
    const panel::PhraseListModel& shown = shown_rows(app);
    for (int i = 0; i < shown.size(); ++i) {
        if (phrases::has_images(shown.row(i).phrase))
            return shown.row(i);
    }
    return std::nullopt;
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

    if (const auto row = row_with_picture(app))
        shots.take_modal("phrase-editor", [&] { app.phrase_view().edit_phrase(row->index, row->group); });
    app.switch_mode(QStringLiteral("ai"));
}

}  // namespace quillet::screenshots
