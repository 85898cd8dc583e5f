// How the panel writes its shortcuts, bound to Qt's Ctrl: "Ctrl+1" here, "⌘1" on macOS, where
// Qt's Ctrl is ⌘.
#pragma once

#include <QString>

namespace quillet::panel {

// The modifier as it stands before a key: "⌘" or "Ctrl+".
QString command_key_prefix();
// `key` (such as "1" or "Return") behind the modifier.
QString command_key_text(const QString& key);

}  // namespace quillet::panel
