// The knowledge settings as the configuration stores them: the effective mode, the four "kb_"
// keys written together, and whether a vault already has notes in the index.
#pragma once

#include <QString>
#include <string>

#include "common/json.h"

namespace quillet::panel {

// What the settings dialog stores: the mode ("none", "local" or "cloud"), the vault folder and
// the cloud scope.
struct KbSettings {
    std::string mode;
    std::string vault_path;
    std::string scope;
};

// "kb_mode", except that "none" with the older "kb_enabled" on counts as "local".
std::string effective_kb_mode(const Json& config);

// Sets "kb_mode", "kb_scope", "kb_enabled" (true exactly in the local mode) and "kb_vault_path"
// in `config`, and returns the same four keys for save_config.
Json store_kb_settings(Json& config, const KbSettings& settings);

// The vault field as the settings use it: trimmed, a leading "~" expanded to the home folder.
std::string normalised_vault_path(const QString& field);

// `_vault_is_indexed`: true when the index holds at least one note under the vault (trailing
// slashes ignored). A missing or unreadable index gives false.
bool vault_is_indexed(const std::string& vault_path);

}  // namespace quillet::panel
