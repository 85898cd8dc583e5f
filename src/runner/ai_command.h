// Finding the AI tool and the argument vectors it is run with. Every element of a vector is one
// argument exactly as listed (an empty text stays an empty argument); the prompt is always last.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::runner {

using ArgumentVector = std::vector<std::string>;

// The tool's default name, and where it is looked for when it is not on the search path.
inline constexpr const char* AI_COMMAND_NAME = "tolk";
inline constexpr const char* AI_COMMAND_FALLBACKS[] = { "/usr/local/bin/tolk", "/opt/homebrew/bin/tolk" };

// The settings' default argument list of the plain vector; the fourth element is empty.
const std::vector<std::string>& default_ai_args();

// Full path of an executable file called `name` in a folder of $PATH, like `which`.
std::optional<std::string> find_on_path(std::string_view name);

// `tolk` on the search path, else the first fallback location that exists, else the bare name
// (starting that then fails as not found). Looked up afresh on every call.
std::string resolve_ai_command();

// command, args..., prompt
ArgumentVector plain_vector(
    const std::string& command, const std::vector<std::string>& args, const std::string& prompt);
// command, --code, -p, --add-dir, vault, --no-session-persistence, prompt
ArgumentVector directory_vector(
    const std::string& command, const std::string& vault_path, const std::string& prompt);
// command, --code, -p, --no-session-persistence, (--add-file, path)..., prompt
ArgumentVector file_vector(
    const std::string& command, const std::vector<std::string>& paths, const std::string& prompt);
// command, --code, -p, --tools, "", --no-session-persistence, prompt; fixed, whatever the settings
ArgumentVector extraction_vector(const std::string& command, const std::string& prompt);

}  // namespace quillet::runner
