#include "platform/sim/scene/scene_fields.h"

#include "platform/sim/scene/scene_error.h"

namespace quillet::platform {

SceneFields::SceneFields(const Json& value, std::string where, const std::string& source)
    : value_(value)
    , where_(std::move(where))
    , source_(source)
{
    if (!value_.is_object())
        fail("expected an object");
}

void SceneFields::fail(const std::string& problem) const
{
    throw SceneError(source_, where_.empty() ? problem : where_ + ": " + problem);
}

std::string SceneFields::path(const std::string& key) const
{
    return where_.empty() ? key : where_ + "." + key;
}

const Json* SceneFields::find(const std::string& key)
{
    known_.insert(key);
    const auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
}

bool SceneFields::flag(const std::string& key, bool fallback)
{
    const Json* value = find(key);
    if (value == nullptr)
        return fallback;
    if (!value->is_boolean())
        throw SceneError(source_, path(key) + ": expected true or false");
    return value->get<bool>();
}

double SceneFields::number(const std::string& key, double fallback)
{
    return optional_number(key).value_or(fallback);
}

std::optional<double> SceneFields::optional_number(const std::string& key)
{
    const Json* value = find(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (!value->is_number())
        throw SceneError(source_, path(key) + ": expected a number");
    return value->get<double>();
}

std::optional<std::int64_t> SceneFields::optional_integer(const std::string& key)
{
    const Json* value = find(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (!value->is_number_integer())
        throw SceneError(source_, path(key) + ": expected an integer");
    return value->get<std::int64_t>();
}

std::string SceneFields::text(const std::string& key, const std::string& fallback)
{
    return optional_text(key).value_or(fallback);
}

std::optional<std::string> SceneFields::optional_text(const std::string& key)
{
    const Json* value = find(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw SceneError(source_, path(key) + ": expected a string");
    return value->get<std::string>();
}

const Json* SceneFields::array(const std::string& key)
{
    const Json* value = find(key);
    if (value != nullptr && !value->is_array())
        throw SceneError(source_, path(key) + ": expected a list");
    return value;
}

void SceneFields::finish() const
{
    for (const auto& [key, value] : value_.items()) {
        if (known_.count(key) == 0)
            fail("unknown key \"" + key + "\"");
    }
}

}  // namespace quillet::platform
