// "开机时启动": an XDG autostart entry ($XDG_CONFIG_HOME/autostart/quillet.desktop) that starts
// the program at login, written or removed with the setting "autostart" in config.json.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

namespace quillet::panel {

class Notices;
class Settings;

inline constexpr const char* AUTOSTART_KEY = "autostart";

// $XDG_CONFIG_HOME/autostart/quillet.desktop, $XDG_CONFIG_HOME defaulting to ~/.config.
std::filesystem::path autostart_file();

// The entry's text, starting `program`; the path is quoted as the Exec key wants it, so that
// spaces, quotes, dollars, backslashes and percent signs reach the program unchanged.
std::string autostart_entry(const std::filesystem::path& program);

// Writes the entry atomically, or removes it; throws IoError.
void write_autostart_entry(const std::filesystem::path& program);
void remove_autostart_entry();

class Autostart {
public:
    // `program`: the path the entry starts, by default the running executable.
    Autostart(Settings& settings, Notices& notices, std::filesystem::path program = {});

    // The setting; without one, whether an entry is there.
    bool enabled() const;
    // Writes or removes the entry and stores the setting; a failure is told in a warning and
    // changes nothing stored.
    void set_enabled(bool on);
    // At start: makes the entry agree with a stored setting (the program may have moved since),
    // telling a failure in a toast; without a setting nothing is touched.
    void apply_setting();

private:
    // What went wrong when the file could not be changed.
    std::optional<QString> change_entry(bool on) const;

    Settings& settings_;
    Notices& notices_;
    std::filesystem::path program_;
};

}  // namespace quillet::panel
