// The one table from AT-SPI roles and states to the AXRole names the adapters and the probe table
// search for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

// What decides a role besides the AT-SPI role number: the EDITABLE and MULTI_LINE states.
struct AtspiRoleFacts {
    std::uint32_t role = 0;  // an AtspiRole value
    bool editable = false;
    bool multi_line = false;
};

// The AXRole name for an element; anything not listed maps to "AXGroup".
std::string ax_role_name(const AtspiRoleFacts& facts);

// The other way round, for a search: the AT-SPI roles an AXRole name stands for and the states
// that decide it. Nothing for "AXGroup", which stands for every role not listed.
struct AtspiRoleQuery {
    std::vector<std::uint32_t> roles;  // AtspiRole values, any of them
    bool text = false;  // a text role: the EDITABLE and MULTI_LINE states below decide
    bool editable = false;
    bool multi_line = false;
};
std::optional<AtspiRoleQuery> atspi_roles_for(const std::string& ax_role);

}  // namespace quillet::platform
