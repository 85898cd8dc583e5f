// Focusing the chat input as the clients with a usable tree need it: the shallowest text area
// within a depth of the first window or of the application element, which must take text.
#pragma once

#include <optional>

#include "platform/ax_element.h"

namespace quillet::im {

class ChatProgramAdapter;

// The focused input, or nothing when none is found. A search that fails rather than finding
// nothing raises UnsupportedClientAction when the profile has words for it.
std::optional<platform::AXElement> focus_shallowest_input(ChatProgramAdapter& program);

}  // namespace quillet::im
