// The on-screen window list on X11, described the way the window server describes its windows:
// front to back, with owner, layer, frame and title.
#pragma once

#include <vector>

#include "platform/native/x11/x11_connection.h"
#include "platform/window_server.h"

namespace quillet::platform {

// The window manager's clients from front to back, viewable ones only. Without an EWMH window
// manager, the root's viewable children stand in for them.
std::vector<WindowDescription> on_screen_windows(X11Connection& x);

// The child of the root that holds the window: the window manager's frame around a client, or
// the window itself when it is unmanaged; nothing when the window is gone.
std::optional<XId> top_level_of(X11Connection& x, XId window);

}  // namespace quillet::platform
