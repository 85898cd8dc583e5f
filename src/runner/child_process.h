// ChildProcess: one outside program started without a shell, with the panel's environment,
// working folder and standard input, and its standard output and error on pipes.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quillet::runner {

// The executable of an argument vector cannot be found; nothing was started.
class ExecutableNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ChildProcess {
public:
    // Most bytes one read of standard output returns.
    static constexpr std::size_t READ_SIZE = 4096;

    // Starts argv[0] (searched on $PATH when it holds no slash) with argv, as the leader of a new
    // process group that its own children join. The leader is killed when the starting thread
    // or the program ends, however it ends; the group when the program exits. Throws
    // ExecutableNotFound, or std::system_error for any other failure to start.
    explicit ChildProcess(const std::vector<std::string>& argv);
    // Kills the child's process group and reaps a child that still ran, waiting at most
    // REAP_LIMIT.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sleeps until standard output is readable (data or its end), the child ends, or `limit`
    // passes; standard error is drained meanwhile. True when standard output is readable.
    bool wait_output(std::chrono::milliseconds limit);
    // At most READ_SIZE bytes of standard output (empty when none are there yet), or nothing
    // at its end, which closes it.
    std::optional<std::string> read_output();

    // True once the child has ended; reaps it without blocking.
    bool ended();
    // SIGKILL to the child's whole process group, the child and everything it started, even
    // after the child itself was reaped; a failure to signal (nothing left) is ignored.
    void kill();
    // Waits up to `limit` for the child to end and reaps it; false when it did not.
    bool reap(std::chrono::milliseconds limit);
    // Exit status, or the negated signal number; empty until reaped or when it cannot be known.
    std::optional<int> status() const { return _status; }

    // All of standard error: what was drained, plus what can be read now without waiting.
    std::string take_error();

    static constexpr std::chrono::seconds REAP_LIMIT { 5 };

private:
    void drain_error();
    static void close_fd(int& fd);

    pid_t _pid = -1;
    int _out = -1;
    int _err = -1;
    int _pidfd = -1;  // readable when the child ends; -1 where the kernel has no pidfd
    bool _reaped = false;
    std::optional<int> _status;
    std::string _error;
};

}  // namespace quillet::runner
