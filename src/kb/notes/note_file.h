// Reading one vault note from disk: its text as valid UTF-8, its modification time, and the
// title its file name gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "kb/index/vault_walk.h"

namespace quillet::kb {

struct NoteFile {
    std::string bytes;  // as on disk, not necessarily UTF-8
    double mtime = 0;  // seconds since the epoch, with the fraction
};

// The note's content, or nullopt when it cannot be read. Only regular files (or links to
// them) are read: a pipe or a device named "*.md" would block or never end.
std::optional<NoteFile> read_note(const VaultNote& note);

// The modification time of a stat result as the index stores it.
double mtime_seconds(const struct stat& st);

// The file name of `path` without its last extension ("a.b.md" gives "a.b", ".md" stays),
// as valid UTF-8.
std::string file_stem(std::string_view path);

// The bytes with every undecodable byte and every NUL replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace quillet::kb
