// Focusing the chat input of a program that shows no usable tree: a left click at a spot of its
// main window, a fraction across and a distance above the bottom edge.
#pragma once

#include <optional>

#include "platform/geometry.h"

namespace quillet::im {

class ChatProgramAdapter;
class SendGuard;

// The click is held this long, and the input given this long to take the focus.
inline constexpr double CLICK_HOLD_SECONDS = 0.05;
inline constexpr double CLICK_SETTLE_SECONDS = 0.2;

// The frame the click goes into, in global points: the largest window of the window list or of
// the accessibility tree, as the profile says.
std::optional<platform::RectF> click_window_frame(ChatProgramAdapter& program);

// True when the click was posted; whether the input took the focus is not known. With a send's
// guard, its check runs right before the click: an agent who moved to another window meanwhile
// must not have the focus taken back by it (FocusMovedAway and the rest of SendGuard::check).
bool click_into_input(ChatProgramAdapter& program, const SendGuard* guard = nullptr);

}  // namespace quillet::im
