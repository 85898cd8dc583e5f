#include "runner/ai_command.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace quillet::runner {

namespace {

bool is_executable_file(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// $PATH, or the system's default search path when it is unset.
std::string search_path()
{
    if (const char* path = std::getenv("PATH"))
        return path;
    // Without a buffer, confstr returns the size needed including the closing NUL, which the
    // resize below cuts off; 0 leaves the text empty.
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    std::string fallback(size, '\0');
    ::confstr(_CS_PATH, fallback.data(), size);
    fallback.resize(size ? size - 1 : 0);
    return fallback;
}

}  // namespace

const std::vector<std::string>& default_ai_args()
{
    static const std::vector<std::string> args { "--code", "-p", "--tools", "", "--no-session-persistence" };
    return args;
}

std::optional<std::string> find_on_path(std::string_view name)
{
    const std::string path = search_path();
    std::size_t begin = 0;
    // The bound is inclusive so that a trailing colon still yields its empty entry: for "/a:",
    // begin goes from 0 to 3, the length, and the last round looks in the working folder.
    while (begin <= path.size()) {
        std::size_t end = path.find(':', begin);
        if (end == std::string::npos)
            end = path.size();
        // An empty entry means the working folder, as the shell reads it.
        const std::string folder = end > begin ? path.substr(begin, end - begin) : ".";
        const std::string candidate = (std::filesystem::path(folder) / name).string();
        if (is_executable_file(candidate))
            return candidate;
        begin = end + 1;
    }
    return std::nullopt;
}

std::string resolve_ai_command()
{
    if (auto found = find_on_path(AI_COMMAND_NAME))
        return *found;
    // Only existence is tested here, not the execute bit; the error code turns a failing check
    // into "absent" instead of an exception.
    for (const char* fallback : AI_COMMAND_FALLBACKS) {
        std::error_code ec;
        if (std::filesystem::exists(fallback, ec))
            return fallback;
    }
    return AI_COMMAND_NAME;
}

ArgumentVector plain_vector(
    const std::string& command, const std::vector<std::string>& args, const std::string& prompt)
{
    ArgumentVector argv { command };
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(prompt);
    return argv;
}

ArgumentVector directory_vector(
    const std::string& command, const std::string& vault_path, const std::string& prompt)
{
    return { command, "--code", "-p", "--add-dir", vault_path, "--no-session-persistence", prompt };
}

ArgumentVector file_vector(
    const std::string& command, const std::vector<std::string>& paths, const std::string& prompt)
{
    ArgumentVector argv { command, "--code", "-p", "--no-session-persistence" };
    for (const std::string& path : paths) {
        argv.push_back("--add-file");
        argv.push_back(path);
    }
    argv.push_back(prompt);
    return argv;
}

ArgumentVector extraction_vector(const std::string& command, const std::string& prompt)
{
    return plain_vector(command, default_ai_args(), prompt);
}

}  // namespace quillet::runner
