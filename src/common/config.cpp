#include "common/config.h"

#include "common/atomic_file.h"
#include "common/damaged_file.h"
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

// The stored object; nothing when the file is missing or unreadable, and a null value when it
// was read but holds no JSON object.
std::optional<Json> read_stored(const std::filesystem::path& file)
{
    std::string bytes;
    try {
        bytes = read_file(file);
    } catch (const IoError&) {
        return std::nullopt;
    }
    std::optional<Json> stored = try_parse_json_bounded(bytes);
    if (!stored || !stored->is_object())
        return Json();
    return stored;
}

}  // namespace

Json load_config(const std::filesystem::path& file)
{
    const std::optional<Json> stored = read_stored(file);
    if (!stored || !stored->is_object())
        return defaults();
    // The defaults in their order, each replaced by its stored value, then the other stored keys
    // in file order; built in one pass, as a key-by-key overlay walks every key for each.
    Json result = Json::object();
    JsonMembers& members = object_members(result);
    const Json base = defaults();
    for (const auto& [key, value] : base.items()) {
        const auto found = stored->find(key);
        members.emplace_back(key, found != stored->end() ? *found : value);
    }
    for (const auto& [key, value] : stored->items()) {
        if (!base.contains(key))
            members.emplace_back(key, value);
    }
    return result;
}

std::filesystem::path set_aside_damaged(const std::filesystem::path& file)
{
    const std::optional<Json> stored = read_stored(file);
    if (!stored || stored->is_object())
        return {};
    const std::filesystem::path backup = damaged_backup_name(file);
    std::error_code ec;
    std::filesystem::rename(file, backup, ec);
    return ec ? file : backup;
}

Json load_config()
{
    return load_config(paths::config_file());
}

void save_config(const Json& data, const std::filesystem::path& file)
{
    // A damaged file is the agent's settings with a typo in them: never write over it unkept.
    if (set_aside_damaged(file) == file)
        throw IoError("配置文件损坏且无法备份：" + file.string());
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
