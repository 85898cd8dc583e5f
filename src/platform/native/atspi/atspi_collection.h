// Searches of a subtree through AT-SPI's Collection interface: the program matches the whole
// subtree against a rule of roles and states and answers once, where a walk would cost a call per
// element and attribute.
#pragma once

#include <optional>

#include "platform/accessibility.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace quillet::platform {

// The elements below `root` that the match takes, in tree order; nothing when the match cannot be
// put as a rule (an "AXGroup") or the object offers no Collection, so that the caller walks
// instead. Hold atspi_lock().
std::optional<AXSearch> collection_search(AtspiAccessible* root, const AXMatch& match);

}  // namespace quillet::platform
