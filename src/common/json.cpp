#include "common/json.h"

namespace quillet {

std::string dump_pretty(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json parse_json_bounded(std::string_view text, int max_depth)
{
    // The callback sees each array and object as it opens, with the number of open ones around
    // it, so the parser stops at the first level too many.
    const Json::parser_callback_t refuse_deep = [max_depth](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            && depth >= max_depth)
            throw JsonError("nested deeper than " + std::to_string(max_depth) + " levels");
        return true;
    };
    try {
        return Json::parse(text, refuse_deep);
    } catch (const Json::exception& error) {
        // Not only parse errors: a number beyond a double is an out_of_range error of the parser.
        throw JsonError(error.what());
    }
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
