/*
 * Turns the mouse, key and scroll events of a list view into two callbacks, one for selecting a
 * row and one for opening its menu. The delegate works out where a card's button sits, so hit
 * tests here match what it paints. A press remembers the button under it, and the release compares
 * against that before a menu opens. The hovered button is stored in the delegate, and this class
 * repaints the rows it affects.
 */
#include "panel/phrases/card_list.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "panel/look/palette.h"
#include "panel/phrases/phrase_card.h"
#include "panel/phrases/phrase_list_model.h"

namespace quillet::panel {

namespace {

// Rows measured per event-loop turn while a long list is laid out.
constexpr int LAYOUT_BATCH = 40;

}  // namespace

CardList::CardList(PhraseListModel& model, CardListActions actions, QWidget* parent)
    : QListView(parent)
    , delegate_(new PhraseCardDelegate(this))
    , actions_(std::move(actions))
    , menu_anchor_(new QWidget(viewport()))
{
    setObjectName(QStringLiteral("card_list"));
    setModel(&model);
    setItemDelegate(delegate_);
    setLayoutMode(QListView::Batched);
    setBatchSize(LAYOUT_BATCH);
    // Wrapped text makes a card's height depend on the width, so the rows are laid out again when
    // the view is resized.
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate paints the selected card from the model's SelectedRole, so the view's own
    // selection stays off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events would arrive only while a mouse button is held, and hovering
    // would go unnoticed.
    setMouseTracking(true);
    setStyleSheet(
        QStringLiteral("QListView { background: %1; border: none; }"
                       " QScrollBar:vertical { background: transparent; width: 8px; }"
                       // Long enough to take hold of in a short list.
                       " QScrollBar::handle:vertical { background: %2; border-radius: 4px;"
                       " min-height: 24px; }"
                       " QScrollBar::handle:vertical:hover { background: %3; }"
                       // No arrow buttons: left unstyled they draw as grey bevelled stubs.
                       " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(PANEL_BG, PRIMARY, PRIMARY_H));
    // Never shown: it only gives the card menu the button's place to open under.
    menu_anchor_->hide();
}

// Worked out from the row's present place on screen, so the result is out of date once the list
// scrolls or is laid out again.
QRect CardList::button_rect(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    return delegate_->geometry(visualRect(index), index.data(Qt::DisplayRole).toString()).button;
}

QModelIndex CardList::button_at(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (index.isValid() && button_rect(index.row()).contains(point))
        return index;
    return {};
}

void CardList::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListView::mousePressEvent(event);
        return;
    }
    // Stored before on_select runs, and as a persistent index, so it still names the same row if
    // the callback changes the model. A press beside the button stores an invalid index, which no
    // release can match.
    pressed_button_ = button_at(event->position().toPoint());
    if (actions_.on_select)
        actions_.on_select(index.row());
    event->accept();
}

void CardList::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex released = button_at(event->position().toPoint());
    const bool clicked
        = event->button() == Qt::LeftButton && released.isValid() && released == pressed_button_;
    // Cleared on every release, so a press counts for one click at most. Pressing row 3's button
    // and letting go over row 4's opens nothing.
    pressed_button_ = QModelIndex();
    if (!clicked) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // One hidden anchor serves all rows, so it has to be moved to this row's button before the
    // callback opens a menu against it.
    menu_anchor_->setGeometry(button_rect(released.row()));
    if (actions_.on_menu)
        actions_.on_menu(released.row(), menu_anchor_);
}

void CardList::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    // The keypad's Enter carries KeypadModifier, which is masked out so that it works like Return.
    // With another modifier, such as Ctrl, the key goes to the base class.
    if (!enter || !current.isValid() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    menu_anchor_->setGeometry(button_rect(current.row()));
    if (actions_.on_menu)
        actions_.on_menu(current.row(), menu_anchor_);
}

void CardList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // The card the keys reach is the selected card, as if pressed.
    if (current.isValid() && hasFocus() && actions_.on_select)
        actions_.on_select(current.row());
}

void CardList::mouseMoveEvent(QMouseEvent* event)
{
    hover_button(button_at(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

void CardList::leaveEvent(QEvent* event)
{
    hover_button({});
    QListView::leaveEvent(event);
}

void CardList::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so that button_at() below tests the cards at their new places.
    QListView::scrollContentsBy(dx, dy);
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    hover_button(viewport()->rect().contains(pointer) ? button_at(pointer) : QModelIndex());
}

void CardList::hover_button(const QModelIndex& index)
{
    // Taken before the delegate is updated, since both rows need a repaint: going from row 2's
    // button to row 5's redraws these two and no others.
    const QModelIndex before = delegate_->hovered_button();
    if (before == index)
        return;
    delegate_->set_hovered_button(index);
    for (const QModelIndex& changed : { before, index }) {
        if (changed.isValid())
            viewport()->update(visualRect(changed));
    }
}

}  // namespace quillet::panel
