#include "common/json.h"

namespace quillet {

std::string dump_pretty(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quillet
