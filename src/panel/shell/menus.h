// The panel's two menus, built afresh at each opening: the overflow menu of the header's "⋯"
// and the phrase-manage menu of the phrase view's "⋯".
#pragma once

#include "panel/notices/popup_menu.h"

namespace quillet::panel {

class PanelApp;

// The overflow menu's footer: "⌘F 搜索 · ⌘↩ 发送自定义 · ⌘1-9 发送话术 · Esc 清空" with this
// platform's modifier (Ctrl+ here).
QString shortcut_footer();

PopupMenu overflow_menu(PanelApp& app);

// The entries for the selected phrase act on the card selected now, and are disabled without one.
PopupMenu phrase_manage_menu(PanelApp& app);

}  // namespace quillet::panel
