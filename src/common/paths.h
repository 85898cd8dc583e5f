// Where the program's files live. Packaged mode (installed under a prefix: <prefix>/bin/quillet
// with <prefix>/share/quillet) keeps user data in $XDG_DATA_HOME/Quilldesk; development mode
// (run from the build tree) keeps it in the program folder beside the executable.
#pragma once

#include <filesystem>
#include <string_view>

namespace quillet::paths {

struct Locations {
    bool packaged = false;
    std::filesystem::path program_dir;  // the program's own files; seed phrase file
    std::filesystem::path resource_dir;  // root of app_resource_path
    std::filesystem::path app_support_dir;  // user data in packaged mode
};

// Environment variable that pins the program folder (development mode) to another place.
inline constexpr const char* PROGRAM_DIR_ENV = "QUILLET_PROGRAM_DIR";

// The data folder of packaged mode: $XDG_DATA_HOME/Quilldesk, default ~/.local/share/Quilldesk.
std::filesystem::path default_app_support_dir();

// Works out the mode and folders for an executable living in `executable_dir`.
Locations detect(const std::filesystem::path& executable_dir);

// The locations in force: detected from the running executable on first use unless set.
Locations current();
// Replaces the locations in force (start-up, tests).
void set_current(const Locations& locations);

std::filesystem::path data_file();  // phrases.json
std::filesystem::path default_data_file();  // the seed phrases.json shipped with the program
std::filesystem::path config_file();  // config.json
std::filesystem::path draft_diff_file();  // draft_diffs.jsonl
std::filesystem::path client_profiles_file();  // client_profiles.json, the user's chat programs
std::filesystem::path app_resource_path(std::string_view relative_path);

// Makes the data folder of packaged mode (created when missing) and the data files readable to
// the agent alone. Never throws: the program runs on with what it could not change.
void make_user_data_private();

}  // namespace quillet::paths
