#include "platform/native/x11/return_script.h"

#include <vector>

namespace quillet::platform {

namespace {

std::string_view trimmed(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> nonblank_lines(std::string_view script)
{
    std::vector<std::string_view> lines;
    while (!script.empty()) {
        const auto end = script.find('\n');
        const std::string_view line = trimmed(script.substr(0, end));
        if (!line.empty())
            lines.push_back(line);
        script = end == std::string_view::npos ? std::string_view {} : script.substr(end + 1);
    }
    return lines;
}

// The body of an AppleScript string that makes up the rest of the line: only \\ and \" escapes,
// and nothing after the closing quote.
std::optional<std::string> quoted_to_end(std::string_view rest)
{
    std::string value;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"')
            return i + 1 == rest.size() ? std::optional(value) : std::nullopt;
        if (c == '\\') {
            if (++i == rest.size() || (rest[i] != '\\' && rest[i] != '"'))
                return std::nullopt;
        }
        value += rest[i];
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> return_script_target(std::string_view script)
{
    constexpr std::string_view PROCESS_PREFIX = "tell process \"";
    const std::vector<std::string_view> lines = nonblank_lines(script);
    if (lines.size() != 5 || lines[0] != "tell application \"System Events\"" || lines[2] != "key code 36"
        || lines[3] != "end tell" || lines[4] != "end tell" || !lines[1].starts_with(PROCESS_PREFIX))
        return std::nullopt;
    auto name = quoted_to_end(lines[1].substr(PROCESS_PREFIX.size()));
    if (!name || name->empty())
        return std::nullopt;
    return name;
}

}  // namespace quillet::platform
