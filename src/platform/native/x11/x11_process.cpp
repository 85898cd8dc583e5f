#include "platform/native/x11/x11_process.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace quillet::platform {

namespace {

std::filesystem::path proc_entry(std::int64_t pid, const char* entry)
{
    return std::filesystem::path("/proc") / std::to_string(pid) / entry;
}

}  // namespace

std::optional<std::string> process_name(std::int64_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::ifstream comm(proc_entry(pid, "comm"));
    std::string name;
    if (!std::getline(comm, name) || name.empty())
        return std::nullopt;
    return name;
}

bool process_has_name(std::int64_t pid, const std::string& name)
{
    if (name.empty())
        return false;
    if (process_name(pid) == name)
        return true;
    // With an error code, a vanished process or an unreadable link gives no match instead of an
    // exception.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(proc_entry(pid, "exe"), error);
    return !error && executable.filename() == name;
}

bool process_stopped(std::int64_t pid)
{
    if (pid <= 0)
        return false;
    std::ifstream stat(proc_entry(pid, "stat"));
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // "pid (comm) state ...": the name may hold spaces and parentheses, the last ')' ends it.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size())
        return false;
    const char state = line[name_end + 2];
    return state == 'T' || state == 't';
}

}  // namespace quillet::platform
