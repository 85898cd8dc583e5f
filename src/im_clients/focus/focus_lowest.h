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

// A focus call that takes longer than this fails the send: the program is not answering in time.
inline constexpr double FOCUS_CALL_LIMIT_SECONDS = 0.5;

// The input the focus would take: the lowest editable element of the profile's role below the
// application element; nothing when there is none.
std::optional<platform::AXElement> find_lowest_input(ChatProgramAdapter& program);

// The focused input, or nothing when none is found or it refuses the focus. Raises
// ProgramNotResponding when the focus call took longer than FOCUS_CALL_LIMIT_SECONDS.
std::optional<platform::AXElement> focus_lowest_input(ChatProgramAdapter& program);

}  // namespace quillet::im
