// The knowledge row of the draft view: one line saying which knowledge base grounds the AI's
// drafts, hidden while none does. A click opens the AI and knowledge settings.
#pragma once

#include <functional>

class QWidget;

namespace quillet::panel {

class OutlinedFrame;
class Settings;

OutlinedFrame* make_kb_row(std::function<void()> on_click);

// `_update_kb_row`: shows or hides the row and sets its text from the settings.
void update_kb_row(const Settings& settings, OutlinedFrame* row);
// The same for the row of the draft view in the panel window `root`, found by its name.
void update_kb_row(QWidget* root, const Settings& settings);
// As update_kb_row, but a local vault's index (its note count, or that it is damaged) is read on
// a background thread and shown when it is known: the panel's start does not wait for it.
void update_kb_row_in_background(const Settings& settings, OutlinedFrame* row);

}  // namespace quillet::panel
