// Work that may block, run on a short-lived background thread whose result is handed back to the
// interface thread and applied there only while its context object still lives.
#pragma once

#include <functional>

class QObject;

namespace quillet::panel {

// What a background task hands back: run on the interface thread.
using Delivery = std::function<void()>;

// Runs `work` on a new detached thread (it never keeps the program alive) and posts the Delivery
// it returns to the interface thread, which drops it when `context` is gone by then. Call it on
// the interface thread. Deliveries keep the order they are posted in; a task that throws
// delivers nothing.
void run_in_background(QObject* context, std::function<Delivery()> work);

// True when no task of run_in_background is running; tests wait for it before they tear the
// simulated desktop down.
bool background_idle();

}  // namespace quillet::panel
