// PhraseCard: one phrase of the card list — its number for ⌘1 to ⌘9, the image marker, the
// preview text, the group label of a search hit from another group — with its "⋯" menu.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QFrame>
#include <QString>

#include "common/json.h"

class QLabel;
class QPushButton;

namespace quillet::panel {

class PhraseCard;

// What a card can do with its phrase; insert and edit are optional menu entries.
struct PhraseCardActions {
    std::function<void(const Json&)> on_send;
    std::function<void(PhraseCard*)> on_select;
    std::function<void()> on_edit;
    std::function<void(const Json&)> on_insert;
};

// The text a card shows: "⌘n " when numbered, "[图] " with an image, the preview text, and
// "  〔group〕" with a group label.
QString card_text(const Json& phrase, std::optional<int> number, const QString& group_label);

class PhraseCard : public QFrame {
public:
    // `number` is 1 to 9 or none; `density` "compact" tightens the margins; `group_label` empty
    // for none. `group` and `index` say where the phrase lives in the library.
    PhraseCard(QWidget* parent, Json phrase, PhraseCardActions actions, std::optional<int> number,
        const QString& density, const QString& group_label, std::string group, int index);

    QString text() const;
    const Json& phrase() const { return phrase_; }
    const std::string& group() const { return group_; }
    int index() const { return index_; }
    void set_selected(bool selected);
    bool selected() const { return selected_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void open_menu();

    Json phrase_;
    PhraseCardActions actions_;
    std::string group_;
    int index_;
    QLabel* label_;
    QPushButton* menu_button_;
    bool selected_ = false;
};

}  // namespace quillet::panel
