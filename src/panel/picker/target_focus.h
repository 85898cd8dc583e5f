// The target's own program on the desktop: whether it has the focus, and giving the focus back
// to it (after the quick picker closes).
#pragma once

#include <cstdint>
#include <optional>

#include "im_clients/base.h"

namespace quillet::panel {

// The running process whose name or bundle id is the client's; nothing without one.
std::optional<std::int64_t> target_pid(const std::optional<im::DiscoveredClient>& client);

// Whether the program in front is the target's.
bool target_in_front(const std::optional<im::DiscoveredClient>& client);

// Asks the desktop to bring the target's program to the front; false when it does not run.
bool give_focus_to_target(const std::optional<im::DiscoveredClient>& client);

}  // namespace quillet::panel
