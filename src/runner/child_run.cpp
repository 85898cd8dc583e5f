/*
 * Drives one child process from start to reaping in a single loop. Each round checks the cancel
 * flag, then the deadline, then sleeps for at most one slice and passes on what it read. Every
 * break out of the loop reaches the same ending: kill the group, reap, then collect status and
 * standard error.
 */
#include "runner/child_run.h"

#include <algorithm>

#include "runner/child_process.h"

namespace quillet::runner {

ChildRun run_child(const ArgumentVector& argv, const RunOptions& options)
{
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    std::optional<ChildProcess> child;
    try {
        child.emplace(argv);
    } catch (const ExecutableNotFound&) {
        run.not_found = true;
        return run;
    }
    const auto take = [&](const std::string& piece) {
        if (piece.empty())
            return;
        if (options.on_output)
            options.on_output(piece);
        else
            run.out += piece;
    };
    const auto deadline = Clock::now() + options.timeout;
    for (;;) {
        if (options.cancel && options.cancel->cancelled())
            break;
        const auto now = Clock::now();
        if (now >= deadline) {
            run.timed_out = true;
            break;
        }
        // Rounded up, since a remainder of 0.4 ms cut to 0 would make the wait spin until the
        // deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (child->wait_output(std::min(WAIT_SLICE, left))) {
            const auto piece = child->read_output();
            // No piece means standard output has closed; without until_output_end the loop goes on
            // until the child itself ends.
            if (piece)
                take(*piece);
            else if (options.until_output_end)
                break;
        } else if (child->ended()) {
            // Output that a grandchild still holds open is read as far as it is there.
            while (child->wait_output(std::chrono::milliseconds(0))) {
                const auto piece = child->read_output();
                if (!piece || piece->empty())
                    break;
                take(*piece);
            }
            break;
        }
    }
    // A timeout or cancel can leave the child running, so the kill comes first; the reap could
    // otherwise wait out its limit.
    child->kill();
    child->reap(ChildProcess::REAP_LIMIT);
    run.status = child->status();
    run.err = child->take_error();
    return run;
}

}  // namespace quillet::runner
