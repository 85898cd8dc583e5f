/*
 * Collects menu entries in a list and turns them into a MenuFrame on the root widget when shown.
 * The add calls only store items and return the menu, so they can be chained. show() leaves the
 * stored items as they are and builds a new frame on every call, then measures it, picks a place
 * beside the anchor and opens it there.
 */
#include "panel/notices/popup_menu.h"

#include <algorithm>

#include <QLayout>
#include <QWidget>

namespace quillet::panel {

namespace {

constexpr int GAP = 4;  // between the anchor and the menu, and above the panel's bottom
constexpr int LEFT_LIMIT = 2;  // nearest the menu comes to the panel's left edge
constexpr int RIGHT_ROOM = MenuFrame::WIDTH + 2;

// Needs the entries to be in the frame already. The layout is activated first so that rows just
// added count, and a negative heightForWidth, meaning no height for that width, falls back to the
// size hint.
int measured_height(MenuFrame* frame)
{
    frame->layout()->activate();
    const int height = frame->heightForWidth(MenuFrame::WIDTH);
    return height >= 0 ? height : frame->sizeHint().height();
}

}  // namespace

PopupMenu::PopupMenu(QWidget* root)
    : root_(root)
{
}

PopupMenu& PopupMenu::add_command(const QString& label, std::function<void()> action, CommandState state)
{
    items_.push_back({ Kind::command, label, std::move(action), state });
    return *this;
}

PopupMenu& PopupMenu::add_separator()
{
    items_.push_back({ Kind::separator, {}, {} });
    return *this;
}

PopupMenu& PopupMenu::add_footer(const QString& text)
{
    items_.push_back({ Kind::footer, text, {} });
    return *this;
}

MenuFrame* PopupMenu::show(QWidget* anchor) const
{
    auto* frame = new MenuFrame(root_);
    for (const Item& item : items_) {
        switch (item.kind) {
        case Kind::command:
            frame->add_command(item.text, item.action, item.state);
            break;
        case Kind::separator:
            frame->add_separator();
            break;
        case Kind::footer:
            frame->add_footer(item.text);
            break;
        }
    }
    const int height = measured_height(frame);
    frame->setFixedHeight(height);

    const QRect anchor_rect(anchor->mapTo(root_, QPoint(0, 0)), anchor->size());
    int x = anchor_rect.x() + anchor_rect.width() - MenuFrame::WIDTH;
    int y = anchor_rect.y() + anchor_rect.height() + GAP;
    // The left limit is applied last, so it wins where the panel is too narrow for both.
    x = std::max(LEFT_LIMIT, std::min(x, root_->width() - RIGHT_ROOM));
    // With a root 600 high, a menu of 200 and an anchor at 400 that is 30 high, y is 434; 634
    // passes 596, so the menu goes above, at 196.
    if (y + height > root_->height() - GAP)
        y = anchor_rect.y() - height - GAP;
    frame->open(QPoint(x, y));
    return frame;
}

}  // namespace quillet::panel
