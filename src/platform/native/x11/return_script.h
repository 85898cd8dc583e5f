// Reading the one System Events script the program runs: Return sent to a process by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet::platform {

// The process a Return script (tell application "System Events" / tell process "NAME" /
// key code 36) is meant for, its name unescaped; nothing for any other script.
std::optional<std::string> return_script_target(std::string_view script);

}  // namespace quillet::platform
