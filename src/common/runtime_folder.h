// The user's private runtime folder ($XDG_RUNTIME_DIR) of the login session, where the one-panel
// lock and socket live, and the display that makes them the session's own.
#pragma once

#include <filesystem>
#include <string>

namespace quillet::paths {

struct RuntimeFolder {
    std::filesystem::path path;
    std::string problem;  // empty when the folder can be used; else why not, in the program's words
};

// $XDG_RUNTIME_DIR when it is a folder of the user's that no one else may enter. Nothing else
// stands in for it: any other folder could be shared with the user's other sessions.
RuntimeFolder runtime_folder();

// The display the panel runs on ($DISPLAY, else $WAYLAND_DISPLAY, else "none"), made fit for a
// file name: each byte but letters, digits, '.' and '-' as "_" and two hex digits.
std::string display_key();

}  // namespace quillet::paths
