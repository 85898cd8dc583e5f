/*
 * Returns the system time unless a replacement function is set, which a mutex guards.
 */
#include "common/clock.h"

#include <mutex>

namespace quillet::clock {

namespace {

std::mutex clock_mutex;
std::function<QDateTime()> override_fn;

}  // namespace

QDateTime now()
{
    std::function<QDateTime()> fn;
    {
        // Only the copy is made under the lock, so the function may itself call into this clock.
        const std::lock_guard lock(clock_mutex);
        fn = override_fn;
    }
    return fn ? fn() : QDateTime::currentDateTime();
}

void set_now_function(std::function<QDateTime()> fn)
{
    const std::lock_guard lock(clock_mutex);
    override_fn = std::move(fn);
}

}  // namespace quillet::clock
