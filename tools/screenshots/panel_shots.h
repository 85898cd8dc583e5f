// The panel's pictures, one PNG per state the agent can see: the panel, each menu open, each
// dialog, the toasts, the inline error, the permission guide, the donation window, the draft
// view and the phrase view.
#pragma once

#include <QDir>

namespace quillet::screenshots {

// Starts the panel on the demo desktop with its files, the demo's phrase library among them, in
// a temporary folder and saves the pictures into `out`. Returns the number of pictures that
// could not be saved.
int take_panel_shots(const QDir& out);

}  // namespace quillet::screenshots
