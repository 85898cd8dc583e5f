// Desktop lookups. The process id comes from the bus daemon, not from the application, so a hung
// application does not slow down finding the others.
#include "platform/native/atspi/atspi_desktop.h"

#include <functional>

#include <atspi/atspi.h>

namespace quillet::platform {

namespace {

// Calls `wanted` with each application and its process id until it returns true; that application
// is returned.
GObjectPtr<AtspiAccessible> first_application(const std::function<bool(std::int64_t)>& wanted)
{
    GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return {};
    const int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < count; ++i) {
        GObjectPtr<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (!app)
            continue;
        GError* error = nullptr;
        const guint pid = atspi_accessible_get_process_id(app.get(), &error);
        if (error != nullptr) {
            g_error_free(error);
            continue;
        }
        if (wanted(pid))
            return app;
    }
    return {};
}

}  // namespace

GObjectPtr<AtspiAccessible> find_application(std::int64_t pid)
{
    return first_application([pid](std::int64_t app_pid) { return app_pid == pid; });
}

}  // namespace quillet::platform
