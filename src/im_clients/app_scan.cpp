#include "im_clients/app_scan.h"

#include <filesystem>

#include "platform/platform.h"

namespace quillet::im {

namespace {

constexpr std::string_view BUNDLE_SUFFIX = ".app";

// Programs on X11 are not bundles in known folders; there the profiles find them running.
std::vector<std::string> default_roots()
{
    if (platform::on_native_desktop())
        return {};
    return { "/Applications", expand_user("~/Applications") };
}

}  // namespace

std::vector<ApplicationInfo> scan_installed_applications(const std::vector<std::string>& roots)
{
    platform::Platform& desktop = platform::current();
    std::vector<ApplicationInfo> found;
    // An empty list means the default folders, not no folders.
    for (const std::string& root : roots.empty() ? default_roots() : roots) {
        if (!desktop.is_directory(root))
            continue;
        const auto entries = desktop.list_directory(root);
        if (!entries)
            continue;
        for (const std::string& entry : *entries) {
            if (entry.size() < BUNDLE_SUFFIX.size() || !entry.ends_with(BUNDLE_SUFFIX))
                continue;
            ApplicationInfo app;
            // "Foo.app" gives "Foo", the form that matches compares with app_names.
            app.name = entry.substr(0, entry.size() - BUNDLE_SUFFIX.size());
            app.path = (std::filesystem::path(root) / entry).string();
            found.push_back(std::move(app));
        }
    }
    return found;
}

std::vector<ApplicationInfo> scan_running_applications()
{
    std::vector<ApplicationInfo> found;
    for (const platform::RunningApplication& running : platform::current().running_applications()) {
        ApplicationInfo app;
        app.name = running.localized_name.value_or("");
        // An empty id is left absent, so matches skips the bundle id test.
        if (running.bundle_identifier && !running.bundle_identifier->empty())
            app.bundle_id = running.bundle_identifier;
        app.running = true;
        app.pid = running.process_identifier;
        found.push_back(std::move(app));
    }
    return found;
}

}  // namespace quillet::im
