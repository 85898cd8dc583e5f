// A program's main window as the window list shows it: its largest normal window on screen.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window_server.h"

namespace quillet::im {

// The process's largest window on layer 0 with a frame of some area; nothing when it has none.
std::optional<platform::WindowDescription> screen_main_window(std::int64_t pid);

}  // namespace quillet::im
