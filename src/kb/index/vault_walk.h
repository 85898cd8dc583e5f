// The walk over a vault that finds its notes: every non-folder entry named "*.md" (exactly,
// lower case), hidden folders included, symbolic links to folders not followed, links to files
// outside the vault left out.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillet::kb {

// One note found by the walk, valid during the callback only.
struct VaultNote {
    const std::string& path;  // the vault path as given to the walk joined with the note's path inside it
    int folder_fd;  // the open folder that holds the note
    const char* name;
    // The modification time as stored in the index, read when the walk listed the note's folder,
    // or nullopt when it cannot be read: a broken link, a loop of links, an entry the folder's
    // permissions hide.
    std::optional<double> mtime;
};

// Joins a path and a name the way the stored paths are made: one "/" unless `base` ends in one.
std::string join_path(const std::string& base, const std::string& name);

// Calls on_note for every note of `vault`, which must be a real path (no links, no "..").
// The notes come in the byte order of their paths, the order of SQLite's BINARY collation, so
// that a walk can be merged with stored rows read in path order; folders that cannot be listed
// are skipped silently. Worker threads list the folders and read the notes' times ahead of the
// callback, which runs on the calling thread; whatever it throws stops them and comes out here.
void walk_vault(const std::string& vault, const std::function<void(const VaultNote& note)>& on_note);

}  // namespace quillet::kb
