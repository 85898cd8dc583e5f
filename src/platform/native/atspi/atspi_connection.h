// This process's one connection to the accessibility bus through libatspi: the lock every libatspi
// call is made under, connecting (and retrying), and the bus daemon's view of who is still there.
#pragma once

#include <mutex>
#include <string>

namespace quillet::platform {

// libatspi keeps global state and is not thread-safe; every call into it holds this lock. It is
// recursive because releasing an element (g_object_unref) takes it too.
std::recursive_mutex& atspi_lock();

// Connects on first use, or again after a failure once a few seconds have passed, and handles what
// the bus sent since the last call. False while the bus is unreachable. Hold atspi_lock().
bool atspi_connected();

// Whether a connection with this unique name is still on the bus (the application has not quit).
// Hold atspi_lock().
bool bus_name_has_owner(const std::string& name);

}  // namespace quillet::platform
