// The EWMH properties the window manager keeps on the root and on client windows: the client
// lists, the active window and the process behind a window.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

// Whether an EWMH window manager runs (_NET_SUPPORTING_WM_CHECK on the root and on itself).
bool has_window_manager(X11Connection& x);
// _NET_CLIENT_LIST: managed windows in mapping order.
std::vector<XId> client_list(X11Connection& x);
// _NET_CLIENT_LIST_STACKING: managed windows from bottom to top.
std::vector<XId> stacking_list(X11Connection& x);
// _NET_ACTIVE_WINDOW, when a window is active.
std::optional<XId> active_window(X11Connection& x);
// _NET_WM_PID.
std::optional<std::int64_t> window_pid(X11Connection& x, XId window);
// _NET_WM_PID of each window, asked together.
std::vector<std::optional<std::int64_t>> window_pids(X11Connection& x, const std::vector<XId>& windows);
// The process's topmost managed window.
std::optional<XId> top_window_of(X11Connection& x, std::int64_t pid);

}  // namespace quillet::platform
