#include "panel/settings/kb_settings.h"

#include "ai/ai_reply.h"
#include "common/block.h"
#include "common/text.h"
#include "kb/search/kb_search.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

std::string effective_kb_mode(const Settings& settings)
{
    return ai::_effective_kb_mode(settings.reply_config());
}

Json kb_settings_keys(const KbSettings& settings)
{
    Json keys = Json::object();
    keys["kb_mode"] = settings.mode;
    keys["kb_scope"] = settings.scope;
    keys["kb_enabled"] = settings.mode == ai::KB_MODE_LOCAL;
    keys["kb_vault_path"] = settings.vault_path;
    return keys;
}

std::string normalised_vault_path(const QString& field)
{
    return expand_user(text::trim(field.toStdString()));
}

bool vault_is_indexed(const std::string& vault_path)
{
    // A range over the stored paths rather than LIKE, so that "_" or "%" in a folder name
    // cannot match another vault.
    return kb::count_indexed_notes(vault_path).value_or(0) > 0;
}

}  // namespace quillet::panel
