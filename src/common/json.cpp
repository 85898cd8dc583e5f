#include "common/json.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillet {

namespace {

// Builds the value as the library's own parser does (a repeated key keeps its first place and
// takes its last value) in time linear in the text: the order-keeping object finds a key by a
// walk through all of them, so each object being read keeps an index of its keys beside it.
// Refuses a value nested deeper than allowed as it opens, and a number beyond a double.
class BoundedBuilder {
public:
    explicit BoundedBuilder(int max_depth)
        : max_depth_(max_depth)
    {
    }

    Json take() { return std::move(root_); }

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return put(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string& text)
    {
        if (!std::isfinite(value))
            throw JsonError("number overflow: " + text);
        return put(Json(value)) != nullptr;
    }
    bool string(Json::string_t& value) { return put(Json(std::move(value))) != nullptr; }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& value)
    {
        key_ = std::move(value);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        throw JsonError(error.what());
    }

private:
    struct Open {
        Json* value;
        std::unordered_map<std::string, std::size_t> places;  // objects only: key to position
    };

    bool open(Json empty)
    {
        if (static_cast<int>(open_.size()) >= max_depth_)
            throw JsonError("nested deeper than " + std::to_string(max_depth_) + " levels");
        // The container's own place stays put while it is open: its parent grows only after it.
        open_.push_back({ put(std::move(empty)), {} });
        return true;
    }

    bool close()
    {
        open_.pop_back();
        return true;
    }

    Json* put(Json value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& parent = open_.back();
        if (parent.value->is_array()) {
            auto& items = parent.value->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        // The object's own vector, past the map's walk for the key.
        JsonMembers& members = object_members(*parent.value);
        const auto [place, added] = parent.places.try_emplace(key_, members.size());
        if (!added) {
            members[place->second].second = std::move(value);
            return &members[place->second].second;
        }
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    int max_depth_;
    Json root_;
    std::vector<Open> open_;
    std::string key_;
};

}  // namespace

JsonMembers& object_members(Json& object)
{
    return object.get_ref<Json::object_t&>();
}

std::string dump_pretty(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json parse_json_bounded(std::string_view text, int max_depth)
{
    BoundedBuilder builder(max_depth);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& error) {
        throw JsonError(error.what());
    }
    return builder.take();
}

std::optional<Json> try_parse_json_bounded(std::string_view text, int max_depth)
{
    try {
        return parse_json_bounded(text, max_depth);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}  // namespace quillet
