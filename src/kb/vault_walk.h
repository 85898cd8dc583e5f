// The walk over a vault that finds its notes: every non-folder entry named "*.md" (exactly,
// lower case), hidden folders included, symbolic links to folders not followed.
#pragma once

#include <functional>
#include <string>

namespace quillet::kb {

// Joins a path and a name the way the stored paths are made: one "/" unless `base` ends in one.
std::string join_path(const std::string& base, const std::string& name);

// Calls on_note with the path of every note: the vault path exactly as given joined with the
// note's path inside it. Top-down: each folder's notes, in name order, before its subfolders;
// folders that cannot be listed are skipped silently.
void walk_vault(const std::string& vault, const std::function<void(const std::string& path)>& on_note);

}  // namespace quillet::kb
