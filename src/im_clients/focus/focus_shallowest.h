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

// The input focus_shallowest_input would take (one that takes text), without focusing it.
std::optional<platform::AXElement> find_shallowest_input(ChatProgramAdapter& program);

// Whether the search reaches a text area that takes no text (read-only or disabled), the reason
// focus_shallowest_input gave nothing; false when it reaches none.
bool shallowest_input_refuses_text(ChatProgramAdapter& program);

}  // namespace quillet::im
