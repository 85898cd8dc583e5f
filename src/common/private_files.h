// The agent's settings, phrases, drafts and index are the agent's alone: their folders are made
// 0700 and their files 0600, also when an older version left them readable to everyone.
#pragma once

#include <filesystem>

namespace quillet {

// Creates the folder and its parents when missing, then takes the group's and others' rights
// off the folder itself. Throws IoError.
void make_private_folder(const std::filesystem::path& folder);

// Takes the group's and others' rights off an existing file or folder; a missing path or a
// symbolic link is left as it is. Never throws.
void make_private(const std::filesystem::path& path);

}  // namespace quillet
