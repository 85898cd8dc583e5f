// How soon a piece the AI tool writes reaches on_chunk. The stand-in writes each piece as the
// monotonic clock read just before its write; the reader reads the clock again on arrival. The
// floor is a bare poll-and-read loop on the same child's pipe, run alternately in the same loop.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>
#include <vector>

#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/ai_runner.h"

extern char** environ;

namespace {

double now_ns()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Latencies in µs of the stamps that arrive; `first` holds each run's first one.
struct Latencies {
    std::vector<double> first;
    std::vector<double> all;
    bool first_of_run = true;

    void record(const std::string& piece)
    {
        const double arrived = now_ns();
        std::istringstream lines(piece);
        for (double written = 0; lines >> written; first_of_run = false) {
            all.push_back((arrived - written) / 1e3);
            if (first_of_run)
                first.push_back(all.back());
        }
    }
};

// The floor: posix_spawn, then poll and read until the end of the pipe, nothing else.
void bare_run(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& on_piece)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buffer[4096];
    for (pollfd p { fds[0], POLLIN, 0 }; rc == 0 && ::poll(&p, 1, -1) > 0;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        on_piece(std::string(buffer, static_cast<std::size_t>(n)));
    }
    ::close(fds[0]);
    if (rc == 0)
        ::waitpid(pid, nullptr, 0);
}

void BM_StreamPieceLatency(benchmark::State& state)
{
    ::setenv("TOLK_FAULT", "stamp", 1);
    ::setenv("TOLK_PIECES", "10", 1);
    ::setenv("TOLK_PAUSE_MS", "2", 1);
    quillet::runner::AIReplyConfig config;
    config.command = TOLK_STANDIN;
    const quillet::runner::ArgumentVector cmd
        = quillet::runner::plain_vector(config.command, config.args, "在吗");
    Latencies runner;
    Latencies floor;
    for (auto _ : state) {
        runner.first_of_run = floor.first_of_run = true;
        quillet::runner::run_ai_stream(cmd, config, [&](const std::string& piece) { runner.record(piece); });
        bare_run(cmd, [&](const std::string& piece) { floor.record(piece); });
    }
    state.counters["first_p50_us"] = percentile(runner.first, 0.5);
    state.counters["first_p90_us"] = percentile(runner.first, 0.9);
    state.counters["floor_first_p90_us"] = percentile(floor.first, 0.9);
    state.counters["piece_p90_us"] = percentile(runner.all, 0.9);
    state.counters["floor_piece_p90_us"] = percentile(floor.all, 0.9);
    state.counters["piece_p90_ratio"] = percentile(runner.all, 0.9) / percentile(floor.all, 0.9);
    state.counters["budget_p90_us"] = 150;
    ::unsetenv("TOLK_FAULT");
}
BENCHMARK(BM_StreamPieceLatency)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
