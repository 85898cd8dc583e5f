/*
 * Answers both the running test and activation through one lookup made afresh on each call, so a
 * program that quits or returns under another name needs no reset here.
 */
#include "im_clients/named_client.h"

#include "accessibility/ax_helpers.h"

namespace quillet::im {

bool NamedClientAdapter::is_running()
{
    return _get_app_name().has_value();
}

bool NamedClientAdapter::activate()
{
    const auto name = _get_app_name();
    return name && ax::activate_app(*name);
}

std::optional<std::string> NamedClientAdapter::_get_app_name() const
{
    for (const std::string& name : app_names()) {
        if (ax::is_app_running(name))
            return name;
    }
    return std::nullopt;
}

}  // namespace quillet::im
