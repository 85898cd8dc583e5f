// The knowledge settings as the configuration stores them: the effective mode, the four "kb_"
// keys written together, and whether a vault already has notes in the index.
#pragma once

#include <string>

#include <QString>

#include "common/json.h"

namespace quillet::panel {

class Settings;

// What the settings dialog stores: the mode ("none", "local" or "cloud"), the vault folder and
// the cloud scope.
struct KbSettings {
    std::string mode;
    std::string vault_path;
    std::string scope;
};

// "kb_mode", except that "none" with the older "kb_enabled" on counts as "local".
std::string effective_kb_mode(const Settings& settings);

// "kb_mode", "kb_scope", "kb_enabled" (true exactly in the local mode) and "kb_vault_path", the
// four keys that are stored together.
Json kb_settings_keys(const KbSettings& settings);

// The vault field as the settings use it: trimmed, a leading "~" expanded to the home folder.
std::string normalised_vault_path(const QString& field);

// `_vault_is_indexed`: true when the index holds at least one note under the vault (trailing
// slashes ignored). A missing or unreadable index gives false.
bool vault_is_indexed(const std::string& vault_path);

}  // namespace quillet::panel
