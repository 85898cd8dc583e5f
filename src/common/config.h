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

// Merges `data` into the stored configuration and writes it atomically. Throws IoError.
void save_config(const Json& data, const std::filesystem::path& file);
void save_config(const Json& data);

}  // namespace quillet::config
