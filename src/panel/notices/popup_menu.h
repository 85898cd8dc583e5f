// PopupMenu: a menu drawn inside the panel window (not a window of its own), built by chained
// calls and shown under an anchor widget.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "panel/notices/menu_frame.h"

namespace quillet::panel {

class PopupMenu {
public:
    explicit PopupMenu(QWidget* root);

    PopupMenu& add_command(
        const QString& label, std::function<void()> action = {}, CommandState state = CommandState::normal);
    PopupMenu& add_separator();
    PopupMenu& add_footer(const QString& text);

    // Draws the menu right-aligned under `anchor` (a widget inside the root), or above it where
    // there is no room below, and returns at once. The frame removes itself when it closes.
    MenuFrame* show(QWidget* anchor) const;

private:
    enum class Kind { command, separator, footer };
    struct Item {
        Kind kind;
        QString text;
        std::function<void()> action;
        CommandState state = CommandState::normal;
    };

    QWidget* root_;
    std::vector<Item> items_;
};

}  // namespace quillet::panel
