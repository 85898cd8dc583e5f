// The phrase library file: load with fallbacks (seed file, built-in defaults) and a backup of a
// damaged file, and atomic whole-file saves that keep every phrase in its stored shape.
#pragma once

#include <filesystem>

#include "common/json.h"

namespace quillet::phrases {

// The library: an ordered JSON object from group name to an array of phrase values.
using Library = Json;

// A fresh copy of the built-in library (`DEFAULT_PHRASES`).
Library default_phrases();

// Loads the library; never throws. A damaged phrase file (unreadable, not JSON, not an object)
// is copied to "<file>.corrupt.<unix seconds>" and left in place; the seed file, then the
// defaults, stand in for it. Nothing is written to the phrase file.
Library load_phrases(const std::filesystem::path& file, const std::filesystem::path& seed_file);
Library load_phrases();

// Empty unless the last load found the phrase file damaged: then the backup's path, or the
// phrase file's own path when no backup could be made.
std::filesystem::path damaged_file_marker();

// Writes the whole library atomically. Throws IoError; the old file then stays intact.
void save_phrases(const Library& phrases, const std::filesystem::path& file);
void save_phrases(const Library& phrases);

}  // namespace quillet::phrases
