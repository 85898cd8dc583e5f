// Fonts of the panel: "PingFang SC" where a text names it, falling back to an installed CJK
// face, and the system's interface font for glyph buttons and unnamed texts.
#pragma once

#include <QFont>

namespace quillet::panel {

// The panel family at `point_size`; Qt walks the family list, so nothing is enumerated at start.
QFont panel_font(qreal point_size, bool bold = false);

// The system's interface font at `point_size`.
QFont system_font(qreal point_size, bool bold = false);

}  // namespace quillet::panel
