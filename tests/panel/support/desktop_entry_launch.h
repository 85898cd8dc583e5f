// Starts a desktop entry the way GNOME's session starts an autostart entry: through GLib's
// desktop-entry launcher, which parses its Exec key and expands its field codes.
#pragma once

#include <filesystem>
#include <string>

namespace quillet::testing {

// "" when the program was started, else GLib's reason.
std::string launch_desktop_entry(const std::filesystem::path& entry);

}  // namespace quillet::testing
