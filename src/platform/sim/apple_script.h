// What the simulated System Events understands of a script: the Return keystroke sent to a
// named process, the one script the program runs.
#pragma once

#include <optional>
#include <string>

namespace quillet::platform {

// The process named by a "tell process … key code 36" script inside a System Events tell block,
// its quoting undone; nothing for any other script.
std::optional<std::string> return_script_target(const std::string& script);

}  // namespace quillet::platform
