// Which appearance the panel takes at start: the agent's own choice (QUILLET_APPEARANCE=dark or
// light) first, then the desktop's wish from the freedesktop settings portal, then GNOME's
// setting, and last the lightness of the platform's palette.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>
#include <QVariant>

#include "panel/look/appearance.h"

namespace quillet::panel {

// Asked in this order, each only while no earlier one has decided.
struct AppearanceSources {
    QString chosen;  // QUILLET_APPEARANCE: "dark", "light"; anything else leaves it to the desktop
    std::function<std::optional<uint>()> portal;  // color-scheme: 0 no wish, 1 dark, 2 light
    std::function<std::optional<QString>()> gnome;  // gsettings' answer, such as "'prefer-dark'"
    std::function<QColor()> window;  // the platform palette's window colour
};

Appearance choose_appearance(const AppearanceSources& sources);

// The portal's answer to Read, a number however deep the variants that wrap it (the portal
// wraps its value once more than the method says).
std::optional<uint> colour_scheme_from_reply(const QVariant& reply);

// This desktop's sources: the environment, the session bus, the gsettings program and the
// application's platform palette.
AppearanceSources desktop_sources();

// Takes this desktop's appearance for the panel; before the first widget is built.
void use_desktop_appearance();

}  // namespace quillet::panel
