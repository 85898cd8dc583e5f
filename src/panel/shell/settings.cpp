/*
 * Keeps the configuration as one JSON object in memory and reads it with a check of the stored
 * type, so a malformed entry gives a default instead of an exception. Text keys share text() for
 * this. The setters change memory alone; one save() then writes the given keys, the other the
 * whole object.
 */
#include "panel/shell/settings.h"

#include <exception>

#include "ai/ai_reply.h"
#include "common/config.h"

namespace quillet::panel {

Settings::Settings()
    : Settings(config::load_config())
{
}

Settings::Settings(Json values)
    : values_(std::move(values))
{
    // The lookups by key below need an object, so a configuration that is, say, a list counts as
    // empty.
    if (!values_.is_object())
        values_ = Json::object();
    const Json density = values_.value("density", Json());
    density_ = density.is_string() ? QString::fromStdString(density.get<std::string>())
                                   : QStringLiteral("comfortable");
}

void Settings::reload()
{
    values_ = config::load_config();
}

bool Settings::save(const Json& keys, QString* error)
{
    // Memory changes before the write, so after a failed save the new values still hold for this
    // run.
    for (const auto& [key, value] : keys.items())
        values_[key] = value;
    try {
        // Passes on the given keys alone: an unsaved change to another key, such as a new vault
        // path, stays in memory.
        config::save_config(keys);
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool Settings::save()
{
    try {
        config::save_config(values_);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void Settings::set_density(const QString& density)
{
    density_ = density;
    // density() reads the field and save() writes the mapping, so both must change together.
    values_["density"] = density.toStdString();
}

QString Settings::draft_text() const
{
    return QString::fromStdString(text("draft_text"));
}

runner::AIReplyConfig Settings::reply_config() const
{
    runner::AIReplyConfig settings;
    const auto enabled = values_.find("kb_enabled");
    // Anything but a stored boolean true means off, the text "true" and the number 1 included.
    settings.kb_enabled = enabled != values_.end() && enabled->is_boolean() && enabled->get<bool>();
    settings.kb_vault_path = kb_vault_path();
    settings.kb_mode = text("kb_mode", ai::KB_MODE_NONE);
    settings.kb_scope = kb_scope();
    return settings;
}

std::string Settings::kb_vault_path() const
{
    return text("kb_vault_path");
}

std::string Settings::kb_scope() const
{
    return text("kb_scope");
}

void Settings::set_kb_vault_path(const std::string& path)
{
    values_["kb_vault_path"] = path;
}

void Settings::set_kb_mode(const std::string& mode)
{
    values_["kb_mode"] = mode;
}

Json Settings::donation_profile() const
{
    return values_.value("donation_profile", Json());
}

std::string Settings::text(const char* key, const char* fallback) const
{
    const auto it = values_.find(key);
    // A value of another type counts as missing: a number under "kb_mode" gives reply_config()
    // KB_MODE_NONE.
    return it != values_.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

phrases::TemplateValues Settings::template_values() const
{
    phrases::TemplateValues values;
    const Json stored = values_.value("template_values", Json::object());
    if (!stored.is_object())
        return values;
    for (const auto& [name, value] : stored.items())
        if (value.is_string())
            values[name] = value.get<std::string>();
    return values;
}

bool Settings::remember_template_values(const phrases::TemplateValues& values)
{
    Json stored = values_.value("template_values", Json::object());
    if (!stored.is_object())
        stored = Json::object();
    // save() replaces the whole "template_values" entry, so the new values are laid over the old
    // ones first: {a: 1} stored and {b: 2} given are saved as {a: 1, b: 2}.
    for (const auto& [name, value] : values)
        stored[name] = value;
    return save(Json { { "template_values", stored } });
}

}  // namespace quillet::panel
