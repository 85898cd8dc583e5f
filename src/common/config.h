// The configuration store: config.json, read whole on every load and merged into on every save
// so that a writer of a few keys never drops keys another writer stored.
#pragma once

#include <filesystem>

#include "common/json.h"

namespace quillet::config {

// The seven default keys, in the order a written file starts with (`_DEFAULTS`).
Json defaults();

// The defaults overlaid with the stored object; the defaults alone when the file is missing,
// unreadable, not JSON or not an object. Never throws.
Json load_config(const std::filesystem::path& file);
Json load_config();

// Moves a file that was read but holds no JSON object aside to "<file>.corrupt.<unix seconds>",
// where the agent finds it. The backup's path; the file's own path when it could not be moved;
// empty when the file is missing, unreadable or sound.
std::filesystem::path set_aside_damaged(const std::filesystem::path& file);

// Merges `data` into the stored configuration and writes it atomically, a damaged file set aside
// first. Throws IoError, also when a damaged file cannot be set aside.
void save_config(const Json& data, const std::filesystem::path& file);
void save_config(const Json& data);

}  // namespace quillet::config
