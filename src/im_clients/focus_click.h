// Focusing the chat input of a program that shows no usable tree: a left click at a spot of its
// main window, a fraction across and a distance above the bottom edge.
#pragma once

#include <optional>

#include "platform/geometry.h"

namespace quillet::im {

class ChatProgramAdapter;

// The click is held this long, and the input given this long to take the focus.
inline constexpr double CLICK_HOLD_SECONDS = 0.05;
inline constexpr double CLICK_SETTLE_SECONDS = 0.2;

// The frame the click goes into, in global points: the largest window of the window list or of
// the accessibility tree, as the profile says.
std::optional<platform::RectF> click_window_frame(ChatProgramAdapter& program);

// True when the click was posted; whether the input took the focus is not known.
bool click_into_input(ChatProgramAdapter& program);

}  // namespace quillet::im
