/*
 * Loads and saves settings by laying JSON objects over each other: defaults first, then the stored
 * file, then the caller's changes.
 */
#include "common/config.h"

#include "common/atomic_file.h"
#include "common/paths.h"

namespace quillet::config {

Json defaults()
{
    Json d = Json::object();
    d["kb_enabled"] = false;
    d["kb_vault_path"] = "";
    d["kb_mode"] = "none";
    d["kb_scope"] = "";
    d["density"] = "comfortable";
    d["donation_send_count"] = 0;
    d["donation_profile"] = nullptr;
    return d;
}

namespace {

void overlay(Json& base, const Json& extra)
{
    // The overlay is shallow: a nested object replaces the old one whole, and a null replaces a
    // default. Keys without a default are added.
    for (const auto& [key, value] : extra.items())
        base[key] = value;
}

}  // namespace

Json load_config(const std::filesystem::path& file)
{
    Json result = defaults();
    std::string bytes;
    try {
        bytes = read_file(file);
    } catch (const IoError&) {
        return result;
    }
    const std::optional<Json> stored = try_parse_json_bounded(bytes);
    if (stored && stored->is_object())
        overlay(result, *stored);
    return result;
}

Json load_config()
{
    return load_config(paths::config_file());
}

void save_config(const Json& data, const std::filesystem::path& file)
{
    // Starting from the file's present content keeps stored keys that the caller did not pass.
    Json merged = load_config(file);
    if (data.is_object())
        overlay(merged, data);
    write_json_atomic(file, merged);
}

void save_config(const Json& data)
{
    save_config(data, paths::config_file());
}

}  // namespace quillet::config
