// The AI and knowledge settings: opening the dialog, its save rules and warnings, and the
// rebuilds it starts.
#pragma once

namespace quillet::panel {

class PanelApp;

// `_show_ai_settings`: opens the dialog over the panel, or raises the one already open.
void show_ai_settings(PanelApp& app);

}  // namespace quillet::panel
