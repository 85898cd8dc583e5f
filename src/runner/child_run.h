// run_child: one outside program run to its end under a time limit and an optional cancel flag,
// with its output collected or handed on piece by piece as it arrives. No shell is involved.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runner/ai_command.h"
#include "runner/cancel_token.h"

namespace quillet::runner {

struct RunOptions {
    std::chrono::milliseconds timeout { 0 };  // the child is killed when it passes
    const CancelToken* cancel = nullptr;  // the child is killed soon after it is set
    // Receives each piece of standard output (at most 4096 bytes) instead of ChildRun::out.
    std::function<void(std::string_view)> on_output {};
    // Stop at the end of standard output and kill a child still running then (streaming), rather
    // than wait for the child to end.
    bool until_output_end = false;
};

struct ChildRun {
    bool not_found = false;  // the executable could not be found; nothing ran
    bool timed_out = false;  // killed because the time limit passed
    std::optional<int> status;  // exit status, negated signal number; empty when not reaped
    std::string out;  // standard output bytes, unless on_output took them
    std::string err;  // all of standard error, bytes
};

// Longest single sleep of the wait loop: the cancel flag and the deadline are checked at least
// this often.
inline constexpr std::chrono::milliseconds WAIT_SLICE { 200 };

// Runs argv. Once the child has ended, output still held open by a grandchild is read as far
// as it is there and not waited for. Throws std::system_error when the child cannot be started
// for a reason other than a missing executable.
ChildRun run_child(const ArgumentVector& argv, const RunOptions& options);

}  // namespace quillet::runner
