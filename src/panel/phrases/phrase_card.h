// The phrase cards of the card list. They are painted by a delegate rather than built from
// widgets, so that a library of thousands of phrases costs only the rows on screen: the text a
// card shows, where its parts sit for a density, and the painting with its "⋯" button.
#pragma once

#include <optional>

#include <QFont>
#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>

#include "common/json.h"

namespace quillet::panel {

// The text a card shows: the shortcut ("⌘1 " or "Ctrl+1 ") when numbered, "[图] " with an
// image, the preview text, and "  〔group〕" with a group label.
QString card_text(const Json& phrase, std::optional<int> number, const QString& group_label);

// Where the parts of one card sit inside the row the list gives it.
struct CardGeometry {
    QRect frame;  // the card's outline; the gap below it is outside
    QRect text;  // the wrapped text
    QRect button;  // the "⋯" menu button
};

class PhraseCardDelegate : public QStyledItemDelegate {
public:
    explicit PhraseCardDelegate(QObject* parent);

    // "compact" tightens the inner margin and the gap below each card.
    void set_density(const QString& density);
    // The inner vertical margin of a card for the density set.
    int margin() const;
    // The gap below each card for the density set.
    int gap() const;
    CardGeometry geometry(const QRect& row, const QString& text) const;
    // The row whose menu button is under the mouse, or an invalid index.
    void set_hovered_button(const QModelIndex& index);
    QModelIndex hovered_button() const { return hovered_button_; }

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int text_height(const QString& text, int width) const;

    QFont font_;
    QFont button_font_;
    bool compact_ = false;
    QPersistentModelIndex hovered_button_;
};

}  // namespace quillet::panel
