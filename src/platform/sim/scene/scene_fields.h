// Reading one JSON object of a scene strictly: typed keys with defaults, and an error naming the
// key's path for a wrong type or a key the format does not know.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "common/json.h"

namespace quillet::platform {

class SceneFields {
public:
    // Throws SceneError unless `value` is an object.
    SceneFields(const Json& value, std::string where, const std::string& source);

    [[noreturn]] void fail(const std::string& problem) const;
    // The path of a key below this object, for nested readers and messages.
    std::string path(const std::string& key) const;
    const std::string& source() const { return source_; }

    // The key's value, or nullptr when it is missing; marks the key as known.
    const Json* find(const std::string& key);
    bool flag(const std::string& key, bool fallback);
    double number(const std::string& key, double fallback);
    // Missing or null give nothing.
    std::optional<double> optional_number(const std::string& key);
    std::optional<std::int64_t> optional_integer(const std::string& key);
    std::string text(const std::string& key, const std::string& fallback);
    std::optional<std::string> optional_text(const std::string& key);
    // Throws SceneError unless the key is missing or holds an array.
    const Json* array(const std::string& key);

    // Throws SceneError for the first key no reader asked for.
    void finish() const;

private:
    const Json& value_;
    std::string where_;
    std::string source_;
    std::set<std::string> known_;
};

}  // namespace quillet::platform
