// How the panel writes its Command shortcuts: "⌘1" on macOS, "Ctrl+1" where the program runs
// with Control in Command's place.
#pragma once

#include <QString>

namespace quillet::panel {

// The modifier as it stands before a key: "⌘" or "Ctrl+".
QString command_key_prefix();
// `key` (such as "1" or "Return") behind the modifier.
QString command_key_text(const QString& key);

}  // namespace quillet::panel
