// The JSON type the core speaks: an order-keeping object so that key order and unknown keys
// survive a read and a write.
#pragma once

#include <nlohmann/json.hpp>

namespace quillet {

using Json = nlohmann::ordered_json;

// The program's file format: indent 2, non-ASCII characters written as themselves.
std::string dump_pretty(const Json& value);

}  // namespace quillet
