#include "common/paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "common/private_files.h"

namespace quillet::paths {

namespace fs = std::filesystem;

namespace {

std::mutex& locations_mutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<Locations>& locations_slot()
{
    static std::optional<Locations> slot;
    return slot;
}

fs::path running_executable_dir()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the working directory stands in for the executable's folder.
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path home_dir()
{
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path("/");
}

// Where the data files of the mode in force live.
fs::path user_data_dir(const Locations& loc)
{
    return loc.packaged ? loc.app_support_dir : loc.program_dir;
}

}  // namespace

fs::path default_app_support_dir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const fs::path base = xdg && *xdg ? fs::path(xdg) : home_dir() / ".local" / "share";
    return base / "Quilldesk";
}

Locations detect(const fs::path& executable_dir)
{
    Locations loc;
    loc.app_support_dir = default_app_support_dir();
    // Tested first, so the pin wins over an installed layout; packaged stays false, which puts
    // user data in the pinned folder too.
    if (const char* pinned = std::getenv(PROGRAM_DIR_ENV); pinned && *pinned) {
        loc.program_dir = loc.resource_dir = fs::path(pinned);
        return loc;
    }
    std::error_code ec;
    const fs::path shared = executable_dir.parent_path() / "share" / "quillet";
    // For /usr/bin the folder tried is /usr/share/quillet; with the error_code a failed check
    // reads as false instead of throwing.
    if (executable_dir.filename() == "bin" && fs::is_directory(shared, ec)) {
        loc.packaged = true;
        loc.program_dir = loc.resource_dir = shared;
        return loc;
    }
    loc.program_dir = loc.resource_dir = executable_dir;
    return loc;
}

Locations current()
{
    const std::lock_guard lock(locations_mutex());
    auto& slot = locations_slot();
    // detect runs under the lock, so it must not call current: the mutex is not recursive.
    if (!slot)
        slot = detect(running_executable_dir());
    return *slot;
}

void set_current(const Locations& locations)
{
    const std::lock_guard lock(locations_mutex());
    locations_slot() = locations;
}

fs::path data_file()
{
    return user_data_dir(current()) / "phrases.json";
}

fs::path default_data_file()
{
    return current().program_dir / "phrases.json";
}

fs::path config_file()
{
    return user_data_dir(current()) / "config.json";
}

fs::path draft_diff_file()
{
    return user_data_dir(current()) / "draft_diffs.jsonl";
}

fs::path client_profiles_file()
{
    return user_data_dir(current()) / "client_profiles.json";
}

fs::path app_resource_path(std::string_view relative_path)
{
    return current().resource_dir / fs::path(relative_path);
}

void make_user_data_private()
{
    const Locations loc = current();
    // The program folder of development mode is the build tree's, not the agent's data folder.
    if (loc.packaged) {
        try {
            make_private_folder(loc.app_support_dir);
        } catch (const std::exception&) {
        }
    }
    for (const fs::path& file : { data_file(), config_file(), draft_diff_file(), client_profiles_file() })
        make_private(file);
}

}  // namespace quillet::paths
