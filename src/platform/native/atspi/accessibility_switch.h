// The desktop's accessibility switch: the IsEnabled property of the accessibility bus
// (org.a11y.Status). Programs read it when they start and export their trees only while it is on;
// desktops keep it in their settings (GNOME's toolkit-accessibility), which the bus launcher
// writes through.
#pragma once

#include <optional>

namespace quillet::platform {

// Whether the switch is on; nullopt without a session bus or an accessibility bus launcher.
std::optional<bool> desktop_accessibility_enabled();

// Turns the switch on; false when it cannot be set. Programs already running keep what they had
// until they are restarted.
bool enable_desktop_accessibility();

}  // namespace quillet::platform
