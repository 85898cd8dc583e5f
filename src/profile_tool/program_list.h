// The running programs' windows as quillet-profile lists them: process, window class, title and
// frame of each normal window, the program to pick for a tree dump found by name or id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace quillet::profile_tool {

struct ProgramWindow {
    std::int64_t pid = 0;
    std::string process_name;
    std::string window_class;  // the class part of WM_CLASS; on the simulated desktop the bundle id
    std::string title;
    platform::RectF frame;
};

// The windows on layer 0, front to back.
std::vector<ProgramWindow> list_program_windows();

// One line a window: pid, process, class, frame and title.
std::string format_windows(const std::vector<ProgramWindow>& windows);

// The largest window of the program named by a process id, a process name or a window class.
std::optional<ProgramWindow> find_program(const std::string& which);

}  // namespace quillet::profile_tool
