#include "panel/shell/background.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace quillet::panel {

namespace {

std::atomic<int> running_tasks { 0 };

}  // namespace

void run_in_background(QObject* context, std::function<Delivery()> work)
{
    // The guard is made here, where the context lives, and read only back there; the worker
    // only hands the shared holder on, never copies the guard itself. The delivery is posted to
    // the application object, which outlives every context.
    auto guard = std::make_shared<const QPointer<QObject>>(context);
    ++running_tasks;
    try {
        std::thread([guard = std::move(guard), work = std::move(work)]() mutable {
            Delivery delivery;
            try {
                delivery = work();
            } catch (...) {
                // A failed task changes nothing on screen; the caller's next request tries again.
            }
            if (delivery) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guard = std::move(guard), delivery = std::move(delivery)] {
                        if (*guard)
                            delivery();
                    },
                    Qt::QueuedConnection);
            }
            --running_tasks;
        }).detach();
    } catch (const std::system_error&) {
        --running_tasks;  // no thread to be had: the task is dropped like a failed one
    }
}

bool background_idle()
{
    return running_tasks.load() == 0;
}

}  // namespace quillet::panel
