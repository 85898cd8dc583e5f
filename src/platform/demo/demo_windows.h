// The demo's other side: each simulated IM client with a window on screen gets a real window
// beside the panel, kept in step with the simulated desktop. The panel knows nothing of it.
#pragma once

#include <memory>

#include <QObject>

namespace quillet::platform {

inline constexpr const char* DEMO_WINDOWS_ENV = "QUILLET_DEMO_WINDOWS";

// Shows the clients' windows when QUILLET_DEMO_WINDOWS is "1", the platform in force is the
// simulated desktop and the interface runs on a real display; otherwise nothing (with a word on
// standard error when they were asked for). Call it on the interface thread after the
// application object exists; the windows live as long as the returned object.
std::unique_ptr<QObject> show_demo_windows();

}  // namespace quillet::platform
