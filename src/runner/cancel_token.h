// CancelToken: the one-way stop flag of an AI request, set on the interface thread and read by
// the worker that waits for the tool.
#pragma once

#include <atomic>

namespace quillet::runner {

class CancelToken {
public:
    // Sets the flag; any number of times, from any thread. It is never cleared.
    void cancel();
    bool cancelled() const;

private:
    std::atomic<bool> _flag { false };
};

}  // namespace quillet::runner
