// CardList: the scrolling column of phrase cards. Only the rows on screen are painted, and rows
// are measured a batch per event-loop turn, so a library of any size shows its first cards at
// once. A press on a card selects it; a click on its "⋯" button selects it and opens its menu.
// From the keyboard (Tab into the list), the arrow keys select and Return opens the card's menu.
#pragma once

#include <functional>

#include <QListView>

namespace quillet::panel {

class PhraseCardDelegate;
class PhraseListModel;

struct CardListActions {
    std::function<void(int row)> on_select;
    // Opens the card menu of `row`, anchored to `anchor`, which sits where the row's button is.
    std::function<void(int row, QWidget* anchor)> on_menu;
};

class CardList : public QListView {
public:
    CardList(PhraseListModel& model, CardListActions actions, QWidget* parent = nullptr);

    PhraseCardDelegate& delegate() const { return *delegate_; }
    // The menu button of `row` in viewport coordinates.
    QRect button_rect(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // A wheel moves the cards under a pointer that stays: what it is on changes all the same.
    void scrollContentsBy(int dx, int dy) override;

private:
    // The row whose button holds `point`, or an invalid index.
    QModelIndex button_at(const QPoint& point) const;
    void hover_button(const QModelIndex& index);

    PhraseCardDelegate* delegate_;
    CardListActions actions_;
    QWidget* menu_anchor_;
    QPersistentModelIndex pressed_button_;
};

}  // namespace quillet::panel
