// The one table from AT-SPI roles and states to the AXRole names the adapters and the probe table
// search for.
#pragma once

#include <cstdint>
#include <string>

namespace quillet::platform {

// What decides a role besides the AT-SPI role number: the EDITABLE and MULTI_LINE states.
struct AtspiRoleFacts {
    std::uint32_t role = 0;  // an AtspiRole value
    bool editable = false;
    bool multi_line = false;
};

// The AXRole name for an element; anything not listed maps to "AXGroup".
std::string ax_role_name(const AtspiRoleFacts& facts);

}  // namespace quillet::platform
