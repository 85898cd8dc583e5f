// Running applications and their activation (NSWorkspace, NSRunningApplication), and the folder
// listing behind the scan of installed application bundles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

// One entry of runningApplications; the name and bundle identifier may be missing.
struct RunningApplication {
    std::optional<std::string> localized_name;
    std::optional<std::string> bundle_identifier;
    std::int64_t process_identifier = 0;

    bool operator==(const RunningApplication&) const = default;
};

class Workspace {
public:
    virtual ~Workspace() = default;

    // runningApplications, in the platform's order.
    virtual std::vector<RunningApplication> running_applications() = 0;
    // activateWithOptions: NSApplicationActivateIgnoringOtherApps; false when the process is gone.
    virtual bool activate_application(std::int64_t pid) = 0;
    // frontmostApplication: the process whose window has the keyboard focus; nothing when none.
    virtual std::optional<std::int64_t> frontmost_application_pid() = 0;
    // Whether the path names a folder.
    virtual bool is_directory(const std::string& path) = 0;
    // The entry names of a folder, in listing order; nothing when it cannot be listed.
    virtual std::optional<std::vector<std::string>> list_directory(const std::string& path) = 0;
};

}  // namespace quillet::platform
