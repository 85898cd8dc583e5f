// What the native desktop knows of a process from /proc: its name, as the window list shows it
// and as Return is sent to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillet::platform {

// /proc/<pid>/comm: the kernel's name of the process (at most 15 bytes); nothing when it is gone.
std::optional<std::string> process_name(std::int64_t pid);

// Whether the process goes by that name: its comm, or the file name of its executable, which
// carries names the kernel cuts at 15 bytes.
bool process_has_name(std::int64_t pid, const std::string& name);

}  // namespace quillet::platform
