#include "faults.h"

#include <csignal>
#include <ctime>
#include <fstream>

#include <unistd.h>

#include "common/json.h"

namespace quillet::standin {

namespace {

constexpr long DEFAULT_SLEEP_SECONDS = 3600;
constexpr long DEFAULT_FLOOD_BYTES = 1 << 20;

int status_or(long fallback)
{
    return static_cast<int>(env_int("TOLK_STATUS", fallback));
}

void sleep_seconds(long seconds)
{
    pause_for(static_cast<int>(seconds * 1000));
}

// TOLK_STDOUT and TOLK_MESSAGE as they are, then the status.
int fail()
{
    write_all(STDOUT_FILENO, env_text("TOLK_STDOUT"));
    write_all(STDERR_FILENO, env_text("TOLK_MESSAGE"));
    return status_or(1);
}

// The answer with its first multi-byte character cut after its second byte, the two writes a
// pause apart.
int split(const std::string& answer, const StreamSettings& settings)
{
    std::size_t cut = 0;
    while (cut < answer.size() && static_cast<unsigned char>(answer[cut]) < 0x80)
        ++cut;
    cut = std::min(cut + 2, answer.size());
    write_all(STDOUT_FILENO, answer.substr(0, cut));
    pause_for(std::max(settings.pause_ms, 100));
    write_all(STDOUT_FILENO, answer.substr(cut));
    return 0;
}

int flood(const std::string& answer, const StreamSettings& settings)
{
    const std::string line(1023, '#');
    for (long written = 0; written < env_int("TOLK_FLOOD_BYTES", DEFAULT_FLOOD_BYTES); written += 1024)
        write_all(STDERR_FILENO, line + "\n");
    stream_answer(answer, settings);
    return status_or(0);
}

// A grandchild that keeps both output pipes open long after this process has answered.
int grandchild(const std::string& answer, const StreamSettings& settings)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        sleep_seconds(env_int("TOLK_SLEEP", 30));
        ::_exit(0);
    }
    log_line(Json { { "grandchild", pid } }.dump());
    stream_answer(answer, settings);
    return 0;
}

int die_by_signal()
{
    const int sig = static_cast<int>(env_int("TOLK_SIGNAL", SIGTERM));
    std::signal(sig, SIG_DFL);
    ::raise(sig);
    return 1;
}

// TOLK_PIECES pieces, each the monotonic clock in nanoseconds read just before its write, so
// that a reader can measure how long a piece took to reach it.
int stamps(const StreamSettings& settings)
{
    for (long i = 0; i < env_int("TOLK_PIECES", 100); ++i) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        write_all(STDOUT_FILENO, std::to_string(ns) + "\n");
        pause_for(settings.pause_ms);
    }
    return 0;
}

}  // namespace

void log_line(const std::string& json_line)
{
    const std::string file = env_text("TOLK_ARGV_LOG");
    if (!file.empty())
        std::ofstream(file, std::ios::app) << json_line << "\n";
}

std::optional<int> run_fault(const std::string& answer, const StreamSettings& settings)
{
    const std::string fault = env_text("TOLK_FAULT");
    if (fault.empty())
        return std::nullopt;
    if (fault == "exit")
        return fail();
    if (fault == "silent")
        return 0;
    if (fault == "blank") {
        write_all(STDOUT_FILENO, "  \u3000\n\t \n");
        return 0;
    }
    if (fault == "hang") {
        sleep_seconds(env_int("TOLK_SLEEP", DEFAULT_SLEEP_SECONDS));
        return 0;
    }
    if (fault == "split")
        return split(answer, settings);
    if (fault == "invalid") {
        write_all(STDOUT_FILENO, "\xFF\xFE" + answer + "\xE4\xBD");
        return 0;
    }
    if (fault == "flood")
        return flood(answer, settings);
    if (fault == "grandchild")
        return grandchild(answer, settings);
    if (fault == "signal")
        return die_by_signal();
    if (fault == "stamp")
        return stamps(settings);
    write_all(STDERR_FILENO, "tolk: unknown TOLK_FAULT " + fault + "\n");
    return 2;
}

}  // namespace quillet::standin
