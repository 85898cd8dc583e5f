// Work that may block, run on a short-lived background thread whose result is handed back to the
// interface thread and applied there only while its context object still lives.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

class QObject;

namespace quillet::panel {

// What a background task hands back: run on the interface thread.
using Delivery = std::function<void()>;

// Runs `work` on a new detached thread (it never keeps the program alive) and posts the Delivery
// it returns to the interface thread, which drops it when `context` is gone by then. Call it on
// the interface thread. Deliveries keep the order they are posted in; a task that throws
// delivers nothing.
void run_in_background(QObject* context, std::function<Delivery()> work);

// What a streaming task hands over before its result (the pieces of a reply): each delivery
// posted is run on the interface thread in order, before the task's own result, and dropped
// there like it when the context is gone.
class Progress {
public:
    explicit Progress(std::shared_ptr<const QPointer<QObject>> guard)
        : guard_(std::move(guard))
    {
    }
    void post(Delivery delivery) const;

private:
    std::shared_ptr<const QPointer<QObject>> guard_;
};

// run_in_background for a task that also posts deliveries while it runs.
void run_streaming_in_background(QObject* context, std::function<Delivery(const Progress&)> work);

// True when no task of run_in_background is running; tests wait for it before they tear the
// simulated desktop down.
bool background_idle();

}  // namespace quillet::panel
