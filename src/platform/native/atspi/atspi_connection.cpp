// The accessibility bus connection. libatspi would hook its connection into the default GLib main
// context, which Qt's event loop runs on the interface thread; it gets a private context instead,
// run here under the lock, so that no libatspi code runs outside atspi_lock().
#include "platform/native/atspi/atspi_connection.h"

#include <chrono>
#include <optional>

#include <atspi/atspi.h>

namespace quillet::platform {

namespace {

constexpr int CALL_TIMEOUT_MS = 1000;
constexpr auto RETRY_AFTER = std::chrono::seconds(5);
// A burst of bus traffic is handled in slices so that one read never loops on it for long.
constexpr int MAX_DISPATCHES = 1000;

// libatspi subscribes to every application's events and cache updates for its own caching, which
// is off without an event loop. Reads go to the applications directly, so these rules only fill
// the queue; they are dropped.
constexpr const char* UNUSED_RULES[] = {
    "type='signal',interface='org.a11y.atspi.Cache',member='AddAccessible'",
    "type='signal',interface='org.a11y.atspi.Cache',member='RemoveAccessible'",
    "type='signal',interface='org.a11y.atspi.Event.Object',member='ChildrenChanged'",
    "type='signal',interface='org.a11y.atspi.Event.Object',member='PropertyChange'",
    "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged'",
};

struct Connection {
    GMainContext* context = nullptr;  // set once connected; never released, like libatspi's state
    std::optional<std::chrono::steady_clock::time_point> failed_at;
};

Connection& connection()
{
    static Connection instance;
    return instance;
}

bool connect(Connection& state)
{
    if (atspi_init() > 1) {
        // atspi_init marks itself done even when the bus was not found; undo that for the retry.
        atspi_exit();
        return false;
    }
    // No grace period for starting applications: a hung one must fail within the call timeout.
    atspi_set_timeout(CALL_TIMEOUT_MS, 0);
    state.context = g_main_context_new();
    atspi_set_main_context(state.context);
    DBusConnection* bus = atspi_get_a11y_bus();
    for (const char* rule : UNUSED_RULES)
        dbus_bus_remove_match(bus, rule, nullptr);
    return true;
}

}  // namespace

std::recursive_mutex& atspi_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

bool atspi_connected()
{
    Connection& state = connection();
    if (state.context == nullptr) {
        const auto now = std::chrono::steady_clock::now();
        if (state.failed_at && now - *state.failed_at < RETRY_AFTER)
            return false;
        if (!connect(state)) {
            state.failed_at = now;
            return false;
        }
    }
    for (int i = 0; i < MAX_DISPATCHES && g_main_context_iteration(state.context, FALSE); ++i) { }
    return true;
}

bool bus_name_has_owner(const std::string& name)
{
    DBusError error;
    dbus_error_init(&error);
    const bool owned = dbus_bus_name_has_owner(atspi_get_a11y_bus(), name.c_str(), &error);
    dbus_error_free(&error);
    return owned;
}

}  // namespace quillet::platform
