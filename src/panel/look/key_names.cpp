/*
 * Picks the modifier's text at compile time by platform and joins it to a key.
 */
#include "panel/look/key_names.h"

namespace quillet::panel {

QString command_key_prefix()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘");
#else
    return QStringLiteral("Ctrl+");
#endif
}

QString command_key_text(const QString& key)
{
    return command_key_prefix() + key;
}

}  // namespace quillet::panel
