/*
 * Measures how well the dark values of the palette read: a relative luminance is worked out from
 * the sRGB channels of a text shade and of each ground listed with it, and the two give a contrast
 * ratio. The table is the whole coverage, so a new pairing has to be entered there by hand. The
 * light values of the shades are not read.
 */
#include "panel/look/palette.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <QColor>
#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

double luminance(const QColor& colour)
{
    // Undoes the sRGB curve, since the weights below hold for linear light: a channel of 0.5
    // becomes about 0.214.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

double contrast(QLatin1StringView a, QLatin1StringView b)
{
    const double first = luminance(QColor(a));
    const double second = luminance(QColor(b));
    // The lighter colour goes on top whichever argument it is, so the ratio is at least 1: equal
    // colours give 1, black and white 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Every text the panel sets on a ground, in the dark, reads at 4.5:1 or better.
TEST(DarkPalette, TextsReadOnTheirGrounds)
{
    // PRIMARY and DOT_ERR stand here both as texts and as grounds, so a change that helps one role
    // can fail the other.
    const struct {
        const char* text_name;
        Shade text;
        std::initializer_list<std::pair<const char*, Shade>> grounds;
    } cases[] = {
        { "TEXT_MAIN", TEXT_MAIN,
            { { "APP_BG", APP_BG }, { "SURFACE", SURFACE }, { "HEADER_BG", HEADER_BG },
                { "PILL_BG", PILL_BG }, { "PILL_HOVER", PILL_HOVER }, { "ACCENT_SOFT", ACCENT_SOFT } } },
        { "TEXT_SUB", TEXT_SUB,
            { { "APP_BG", APP_BG }, { "SURFACE", SURFACE }, { "HEADER_BG", HEADER_BG },
                { "PILL_HOVER", PILL_HOVER }, { "HOVER_BG", HOVER_BG } } },
        { "TEXT_WEAK", TEXT_WEAK,
            { { "APP_BG", APP_BG }, { "SURFACE", SURFACE }, { "HEADER_BG", HEADER_BG } } },
        { "TEXT_DARK", TEXT_DARK, { { "SURFACE", SURFACE }, { "PANEL_BG", PANEL_BG } } },
        { "PRIMARY", PRIMARY,
            { { "SURFACE", SURFACE }, { "ACCENT_SOFT", ACCENT_SOFT }, { "CARD_BG", CARD_BG },
                { "PANEL_BG", PANEL_BG } } },
        { "DOT_ERR", DOT_ERR, { { "SURFACE", SURFACE }, { "APP_BG", APP_BG } } },
        { "DOT_OK", DOT_OK, { { "HEADER_BG", HEADER_BG }, { "SURFACE", SURFACE } } },
        { "ON_FILL", ON_FILL,
            { { "PRIMARY", PRIMARY }, { "PRIMARY_H", PRIMARY_H }, { "DOT_ERR", DOT_ERR } } },
        { "white", Shade("#FFFFFF", "#FFFFFF"), { { "TOAST_BG", TOAST_BG } } },
    };
    for (const auto& c : cases) {
        for (const auto& [ground_name, ground] : c.grounds) {
            SCOPED_TRACE(std::string(c.text_name) + " on " + ground_name);
            EXPECT_GE(contrast(c.text.dark(), ground.dark()), 4.5);
        }
    }
}

}  // namespace
}  // namespace quillet::panel
