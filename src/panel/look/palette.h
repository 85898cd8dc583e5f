// The panel's named colours and its font family, defined once for every view that draws.
#pragma once

#include <QLatin1StringView>

namespace quillet::panel {

// Kept as text views that need no construction at start; a QColor is parsed from them where one is
// needed. These two are the default face and hover of primary_button_style.
inline constexpr QLatin1StringView PRIMARY { "#2B5CE6" };
inline constexpr QLatin1StringView PRIMARY_H { "#1E47C0" };
inline constexpr QLatin1StringView ACCENT_SOFT { "#EAF0FD" };
inline constexpr QLatin1StringView APP_BG { "#F7F8FA" };
// Also the ground that enclose gives both a field and its frame, so no seam shows between them.
inline constexpr QLatin1StringView SURFACE { "#FFFFFF" };
inline constexpr QLatin1StringView HEADER_BG { "#FFFFFF" };
inline constexpr QLatin1StringView BORDER { "#E5E7EB" };
inline constexpr QLatin1StringView PILL_BG { "#F0F1F4" };
inline constexpr QLatin1StringView PILL_HOVER { "#E6E8EC" };
// An alias, so it follows any change of ACCENT_SOFT. PANEL_BG below repeats APP_BG's value instead
// and has to be changed separately.
inline constexpr QLatin1StringView CARD_BG = ACCENT_SOFT;
inline constexpr QLatin1StringView PANEL_BG { "#F7F8FA" };
inline constexpr QLatin1StringView DOT_OK { "#34C759" };
inline constexpr QLatin1StringView DOT_ERR { "#FF3B30" };
// The same grey as TEXT_WEAK, but an independent constant.
inline constexpr QLatin1StringView DOT_WAIT { "#8F959E" };
inline constexpr QLatin1StringView TEXT_MAIN { "#1F2329" };
inline constexpr QLatin1StringView TEXT_SUB { "#646A73" };
inline constexpr QLatin1StringView TEXT_WEAK { "#8F959E" };
inline constexpr QLatin1StringView TEXT_DISABLED { "#C0C4CC" };
inline constexpr QLatin1StringView TEXT_DARK { "#333333" };
inline constexpr QLatin1StringView HOVER_BG { "#F0F0F0" };
inline constexpr QLatin1StringView BORDER_WEAK { "#D9D9D9" };
inline constexpr QLatin1StringView TOAST_BG { "#323232" };

// panel_font puts this first in its family list, with the CJK fallback behind it.
inline constexpr QLatin1StringView FONT_FAMILY { "PingFang SC" };

}  // namespace quillet::panel
