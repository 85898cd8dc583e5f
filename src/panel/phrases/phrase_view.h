// The phrase view: the group row, the search row, the card list, the add row and the custom
// message area, shown below the header in phrase mode. It works on the phrase library and sends
// through the send pipeline; the panel's menus and shortcuts call into it. Group operations live in
// phrase_groups.cpp, phrase edits and deletion in phrase_edits.cpp, shortcuts and sends in
// phrase_keys.cpp, import and export in phrase_transfer.cpp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFrame>

#include "common/json.h"
#include "panel/phrases/phrase_filter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace quillet::panel {

class CardList;
class Notices;
class PhraseLibrary;
class PhraseListModel;
class SendPipeline;
class Settings;

// The search waits this long after the last keystroke before the list is rebuilt.
inline constexpr int SEARCH_DEBOUNCE_MS = 120;
// The card that was selected when the phrase-manage menu opened.
struct SelectedPhrase {
    std::string group;
    int index = 0;  // position in the group
    Json phrase;
};

class PhraseView : public QFrame {
public:
    // `insert_into_draft` is the card menu's "插入草稿".
    PhraseView(PhraseLibrary& library, const Settings& settings, SendPipeline& sends, Notices& notices,
        std::function<void(const Json&)> insert_into_draft, QWidget* parent = nullptr);

    // Rebuilds the card list (start, density, every change of the library); clears the selection.
    void refresh_cards();

    std::optional<SelectedPhrase> selected_phrase() const;
    // Selects the card of `row` of the list.
    void select_card(int row);
    // The group row's "⋯", where the phrase-manage menu opens.
    QPushButton* manage_button() const;
    // The number of cards shown now; Ctrl+n sends the n-th.
    int visible_phrase_count() const;

    void on_group_change();
    void on_search_change();
    void clear_search();
    void focus_search();

    void add_group();
    void rename_group();
    void delete_group();
    void add_phrase();
    void edit_phrase(int index, const std::string& group);
    void delete_phrase();
    void undo_delete_phrase();

    // The direct send of a phrase value (a string or a block list).
    void do_send(const Json& phrase);
    // Ctrl+n: the n-th visible phrase, or nothing when there is none.
    void send_visible_phrase(int n);
    // "发送自定义消息" and Ctrl+Return.
    void send_custom();

    void export_phrases();
    void import_phrases();

private:
    struct DeletedPhrase {
        std::string group;
        int index = 0;
        Json phrase;
    };

    void build_group_row(QVBoxLayout* column);
    void build_search_row(QVBoxLayout* column);
    void build_card_list(QVBoxLayout* column);
    void build_custom_area(QVBoxLayout* column);
    // The menu of the card of `row`: send, insert into the draft, edit.
    void open_card_menu(int row, QWidget* anchor);
    // The group selector's entries become the library's groups, `current` selected.
    void refill_groups(const std::string& current);
    std::string selected_group() const;
    bool save();

    PhraseLibrary& library_;
    const Settings& settings_;
    SendPipeline& sends_;
    Notices& notices_;
    std::function<void(const Json&)> insert_into_draft_;
    QComboBox* group_selector_ = nullptr;
    QPushButton* manage_button_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* search_timer_ = nullptr;
    PhraseListModel* cards_ = nullptr;
    CardList* card_list_ = nullptr;
    QLabel* empty_label_ = nullptr;
    QPlainTextEdit* custom_input_ = nullptr;

    std::optional<DeletedPhrase> deleted_;
};

// The shortcuts of the phrase list, bound on the whole panel window. They reach the view through
// `view`, which builds it on the first key that needs it; `view_shown` says whether the phrase
// view is the one on screen (Escape clears its search only then).
void bind_phrase_shortcuts(
    QWidget* window, std::function<PhraseView&()> view, std::function<bool()> view_shown);

}  // namespace quillet::panel
