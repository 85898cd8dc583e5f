// quillet-profile: writing a chat program's profile in a minute. It lists the programs' windows,
// dumps a program's accessibility tree with what the readers and focus searches take from it and
// a starting entry for client_profiles.json, and measures a click point and a region with the
// pointer.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quillet::profile_tool {

inline constexpr const char* PROFILE_TOOL_NAME = "quillet-profile";

std::string help_text();

// What the arguments ask for: a command and its program, or an exit status when they were
// answered already (help, version) or refused (status 2, the usage on standard error).
struct Request {
    std::string command;  // "windows", "tree", "point" or "region"
    std::string program;  // a process id, process name or window class
    int depth = 0;
    std::optional<int> status;
};
Request read_arguments(const std::vector<std::string>& args);

// Runs the command on the platform in force, printing to `out`; `in` gives the Enter presses of
// "region". Returns the exit status: 0, or 1 when the program has no window.
int run(const Request& request, std::istream& in, std::ostream& out);

}  // namespace quillet::profile_tool
