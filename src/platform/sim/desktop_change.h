// A change of the simulated desktop: holds its lock for the change and, once the lock is
// released, tells the change listeners when what the desktop shows has changed.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/sim/desktop_state.h"
#include "platform/sim/simulated_desktop.h"

namespace quillet::platform {

class SimulatedDesktop::Change {
public:
    explicit Change(SimulatedDesktop& desktop)
        : desktop_(desktop)
        , lock_(desktop.mutex_)
        , revision_(desktop.state_->revision)
    {
    }
    ~Change()
    {
        const bool changed = desktop_.state_->revision != revision_;
        lock_.unlock();
        if (changed)
            desktop_.notify_change();
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    SimulatedDesktop& desktop_;
    std::unique_lock<std::mutex> lock_;
    std::uint64_t revision_;
};

}  // namespace quillet::platform
