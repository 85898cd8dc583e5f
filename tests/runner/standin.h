// Helpers for running the stand-in AI tool in tests: its path, environment switches that are
// undone at the end of a test, and what it logged about its own process.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "runner/ai_reply_config.h"

namespace quillet::runner::tests {

// Sets environment variables for the life of the object and restores the old values after.
class ScopedEnv {
public:
    explicit ScopedEnv(const std::map<std::string, std::string>& values);
    ScopedEnv(std::initializer_list<std::pair<const std::string, std::string>> values)
        : ScopedEnv(std::map<std::string, std::string>(values))
    {
    }
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::map<std::string, std::optional<std::string>> _previous;
};

std::string standin_path();

// A configuration that runs the stand-in with the default argument list.
AIReplyConfig standin_config(int timeout = 10);

// What the stand-in logged through TOLK_ARGV_LOG: its pid and argument vector, and the pid of
// the grandchildren it left behind.
struct StandinLog {
    pid_t pid = -1;
    std::vector<std::string> argv;
    std::vector<pid_t> grandchildren;
};
StandinLog read_standin_log(const std::filesystem::path& file);
// Waits (up to half a minute) until the stand-in has logged its pid: a sanitizer build of it
// can take a second or more to start on a busy machine.
void wait_for_standin_start(const std::filesystem::path& file);

// How a run ended: "ok" with the answer, or the error's kind with its message.
struct Outcome {
    std::string kind;  // ok, not_found, timeout, failed, empty, cancelled, not_utf8
    std::string text;

    bool operator==(const Outcome&) const = default;
};
Outcome outcome_of(const std::function<std::string()>& run);
void PrintTo(const Outcome& outcome, std::ostream* os);

// True when no process (not even a zombie) has this pid any more.
bool process_gone(pid_t pid);

}  // namespace quillet::runner::tests
