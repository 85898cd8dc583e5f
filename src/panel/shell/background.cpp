#include "panel/shell/background.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <QObject>
#include <QPointer>

namespace quillet::panel {

namespace {

std::atomic<int> running_tasks { 0 };

// A delivery and the guard of its context, made on the interface thread and read only there.
struct Handoff {
    std::shared_ptr<const QPointer<QObject>> guard;
    Delivery delivery;
};

// Deliveries wait here under a mutex of our own rather than inside a posted event: the workers'
// writes then visibly come before the interface thread's reads, where Qt's own queue lock is
// invisible to ThreadSanitizer. A queued signal only wakes the interface thread to take them; Qt
// makes its event, so that no object of ours made on a worker is read by the event filters on
// the interface thread.
class DeliveryQueue : public QObject {
    Q_OBJECT
public:
    DeliveryQueue()
    {
        connect(this, &DeliveryQueue::wake, this, &DeliveryQueue::drain, Qt::QueuedConnection);
    }

    void post(Handoff handoff)
    {
        {
            const std::lock_guard lock(mutex_);
            pending_.push_back(std::move(handoff));
        }
        Q_EMIT wake();
    }

Q_SIGNALS:
    void wake();

private:
    void drain()
    {
        std::deque<Handoff> taken;
        {
            const std::lock_guard lock(mutex_);
            taken.swap(pending_);
        }
        for (const Handoff& handoff : taken) {
            if (*handoff.guard)
                handoff.delivery();
        }
    }

    std::mutex mutex_;
    std::deque<Handoff> pending_;
};

// Made on the interface thread at the first task and kept for the life of the program, so that a
// worker still running at exit never posts to a queue that is gone.
DeliveryQueue* delivery_queue()
{
    static DeliveryQueue* const queue = new DeliveryQueue;
    return queue;
}

}  // namespace

void Progress::post(Delivery delivery) const
{
    delivery_queue()->post({ guard_, std::move(delivery) });
}

void run_streaming_in_background(QObject* context, std::function<Delivery(const Progress&)> work)
{
    // The guard is made here, where the context lives, and read only back there; the worker
    // only hands the shared holder on, never copies the guard itself.
    Progress progress(std::make_shared<const QPointer<QObject>>(context));
    delivery_queue();  // made here, on the interface thread
    ++running_tasks;
    try {
        std::thread([progress = std::move(progress), work = std::move(work)] {
            try {
                if (Delivery delivery = work(progress))
                    progress.post(std::move(delivery));
            } catch (...) {
                // A failed task changes nothing on screen; the caller's next request tries again.
            }
            --running_tasks;
        }).detach();
    } catch (const std::system_error&) {
        --running_tasks;  // no thread to be had: the task is dropped like a failed one
    }
}

void run_in_background(QObject* context, std::function<Delivery()> work)
{
    run_streaming_in_background(context, [work = std::move(work)](const Progress&) { return work(); });
}

bool background_idle()
{
    return running_tasks.load() == 0;
}

}  // namespace quillet::panel

#include "background.moc"
