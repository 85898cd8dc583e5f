/*
 * Loads the entry, launches it with no files and no launch context, and copies GLib's message into
 * the result before the error that owns it is freed; an empty result means success.
 */
#include "panel/support/desktop_entry_launch.h"

#include <gio/gdesktopappinfo.h>

namespace quillet::testing {

std::string launch_desktop_entry(const std::filesystem::path& entry)
{
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    if (info == nullptr)
        return "GLib does not take " + entry.string() + " for an application";
    GError* error = nullptr;
    std::string reason;
    if (!g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error)) {
        reason = error != nullptr ? error->message : "launch failed";
        g_clear_error(&error);
    }
    g_object_unref(info);
    return reason;
}

}  // namespace quillet::testing
