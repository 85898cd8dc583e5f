// The JSON type the core speaks: an order-keeping object so that key order and unknown keys
// survive a read and a write.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillet {

using Json = nlohmann::ordered_json;

// An object's members as the vector they are kept in. Appending there skips the walk through
// every key that inserting by key costs, for a builder that knows its keys are new.
using JsonMembers = std::vector<std::pair<const std::string, Json>>;
JsonMembers& object_members(Json& object);

// The program's file format: indent 2, non-ASCII characters written as themselves.
std::string dump_pretty(const Json& value);

// Deeper than any file of ours; far below what recursive copies and destructors survive.
inline constexpr int MAX_JSON_DEPTH = 64;

// Text that is not JSON, or nests arrays and objects deeper than allowed; what() says which.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every JSON that comes from outside the program goes through here: a value nested more than
// `max_depth` arrays or objects deep is refused while it is read, before it is built.
Json parse_json_bounded(std::string_view text, int max_depth = MAX_JSON_DEPTH);

// The same without the reason: nothing for text that parse_json_bounded refuses.
std::optional<Json> try_parse_json_bounded(std::string_view text, int max_depth = MAX_JSON_DEPTH);

}  // namespace quillet
