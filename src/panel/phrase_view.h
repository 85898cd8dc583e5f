// The phrase view: the group row, the search row, the card list, the add row and the custom
// message area, shown below the header in phrase mode. It reaches the panel's state through
// PanelApp; the panel's menus and shortcuts call into it.
#pragma once

#include <optional>
#include <string>

#include <QFrame>

#include "common/json.h"

namespace quillet::panel {

class PanelApp;

// The card that was selected when the phrase-manage menu opened.
struct SelectedPhrase {
    std::string group;
    int index = 0;  // position in the group
    Json phrase;
};

class PhraseView : public QFrame {
public:
    PhraseView(PanelApp& app, QWidget* parent = nullptr);

    // Rebuilds the card list (start, density, every change of the library).
    void refresh_cards();
    // The shortcuts of the phrase list, bound on the whole panel window.
    void bind_shortcuts(QWidget* window);

    std::optional<SelectedPhrase> selected_phrase() const;
    // The group row's "⋯", where the phrase-manage menu opens; null while there is none.
    QWidget* manage_button() const;

    void add_group();
    void rename_group();
    void delete_group();
    void edit_phrase(int index, const std::string& group);
    void delete_phrase();
    void export_phrases();
    void import_phrases();
    // The direct send of a phrase value (a string or a block list).
    void do_send(const Json& phrase);

private:
    PanelApp& app_;
};

}  // namespace quillet::panel
