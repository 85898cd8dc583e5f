// The running programs, their activation and whether they respond, and the folder listing behind
// the scan of installed applications. Every call may come from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

// One running program; the name and the bundle identifier (on X11 the window class) may be
// missing.
struct RunningApplication {
    std::optional<std::string> localized_name;
    std::optional<std::string> bundle_identifier;
    std::int64_t process_identifier = 0;

    bool operator==(const RunningApplication&) const = default;
};

class Workspace {
public:
    virtual ~Workspace() = default;

    // The running programs, each process once, in the desktop's order (on X11: the processes
    // behind the window manager's windows).
    virtual std::vector<RunningApplication> running_applications() = 0;
    // Asks for the process's topmost window to come to the front with the keyboard focus, even
    // from another program; it may take a moment to happen. False when the process is gone (on
    // X11: has no window).
    virtual bool activate_application(std::int64_t pid) = 0;
    // The process whose window has the keyboard focus; nothing when none has.
    virtual std::optional<std::int64_t> frontmost_application_pid() = 0;
    // Whether the process still handles the events of its window: false only when it is known not
    // to (on X11: it is stopped, or its window leaves the window manager's ping unanswered for a
    // second, as in a busy loop); true when that cannot be told (no window, no ping taken). May
    // block that long.
    virtual bool application_responding(std::int64_t pid) = 0;
    // Whether a window manager keeps the list of programs' windows and activates them (on X11: an
    // EWMH manager answers _NET_SUPPORTING_WM_CHECK). Without one no program is found running.
    virtual bool has_window_manager() = 0;
    // Whether the path names a folder. The simulator also shows the folders of installed
    // applications its scene describes.
    virtual bool is_directory(const std::string& path) = 0;
    // The entry names of a folder, in listing order; nothing when it cannot be listed. Folders as
    // is_directory sees them.
    virtual std::optional<std::vector<std::string>> list_directory(const std::string& path) = 0;
};

}  // namespace quillet::platform
