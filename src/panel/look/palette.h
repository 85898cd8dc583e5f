// The panel's named colours and its font family, defined once for every view that draws. Each
// colour has a light and a dark value and reads as the one of the appearance chosen at start.
#pragma once

#include <QLatin1StringView>

#include "panel/look/appearance.h"

namespace quillet::panel {

class Shade {
public:
    constexpr Shade(const char* light, const char* dark)
        : light_(light)
        , dark_(dark)
    {
    }

    constexpr QLatin1StringView light() const { return light_; }
    constexpr QLatin1StringView dark() const { return dark_; }
    operator QLatin1StringView() const { return appearance() == Appearance::dark ? dark_ : light_; }

private:
    QLatin1StringView light_;
    QLatin1StringView dark_;
};

// In the dark, grounds go dark and texts light; accents turn lighter so that they read as text on
// the dark grounds and carry dark text (`ON_FILL`) where they fill a face.
inline constexpr Shade PRIMARY { "#2B5CE6", "#6E9BFF" };
inline constexpr Shade PRIMARY_H { "#1E47C0", "#8DB1FF" };
inline constexpr Shade ACCENT_SOFT { "#EAF0FD", "#1F2E4D" };
inline constexpr Shade APP_BG { "#F7F8FA", "#17191D" };
inline constexpr Shade SURFACE { "#FFFFFF", "#22252A" };
inline constexpr Shade HEADER_BG { "#FFFFFF", "#1E2024" };
inline constexpr Shade BORDER { "#E5E7EB", "#383C44" };
inline constexpr Shade PILL_BG { "#F0F1F4", "#2B2F35" };
inline constexpr Shade PILL_HOVER { "#E6E8EC", "#353A41" };
inline constexpr Shade CARD_BG = ACCENT_SOFT;
inline constexpr Shade PANEL_BG { "#F7F8FA", "#17191D" };
inline constexpr Shade DOT_OK { "#34C759", "#30D158" };
inline constexpr Shade DOT_ERR { "#FF3B30", "#FF6961" };
inline constexpr Shade DOT_WAIT { "#8F959E", "#959BA5" };
inline constexpr Shade TEXT_MAIN { "#1F2329", "#E6E8EB" };
inline constexpr Shade TEXT_SUB { "#646A73", "#A8AEB7" };
inline constexpr Shade TEXT_WEAK { "#8F959E", "#959BA5" };
inline constexpr Shade TEXT_DISABLED { "#C0C4CC", "#5A5F68" };
inline constexpr Shade TEXT_DARK { "#333333", "#DADDE1" };
inline constexpr Shade HOVER_BG { "#F0F0F0", "#30343A" };
inline constexpr Shade BORDER_WEAK { "#D9D9D9", "#474C55" };
inline constexpr Shade TOAST_BG { "#323232", "#474C55" };

// The text on a face filled with an accent.
inline constexpr Shade ON_FILL { "#FFFFFF", "#10172A" };

// panel_font puts this first in its family list, with the CJK fallback behind it.
inline constexpr QLatin1StringView FONT_FAMILY { "PingFang SC" };

}  // namespace quillet::panel
