// Focusing the chat input of a toolkit program: the lowest editable element of the profile's
// role below the application element, since a chat's input sits under its history while search
// and topic fields of the same kind sit above.
#pragma once

#include <optional>

#include "platform/ax_element.h"
#include "platform/workspace.h"

namespace quillet::im {

class ChatProgramAdapter;

// The pause after a focus request, for the program to take it.
inline constexpr double FOCUS_SETTLE_SECONDS = 0.2;

// The focused input, or nothing when none is found or it refuses the focus.
std::optional<platform::AXElement> focus_lowest_input(ChatProgramAdapter& program);

}  // namespace quillet::im
