// SIGINT, SIGTERM and SIGHUP end the panel through its close sequence (the draft is kept), the
// same as closing its window, instead of killing it mid-write.
#pragma once

#include <functional>

namespace quillet::app {

// Calls `on_stop` on the interface thread when one of the stop signals arrives. Call once,
// after the application object exists.
void on_stop_signals(std::function<void()> on_stop);

}  // namespace quillet::app
