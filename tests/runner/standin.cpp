#include "standin.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <signal.h>

#include "common/json.h"
#include "runner/ai_errors.h"

namespace quillet::runner::tests {

ScopedEnv::ScopedEnv(const std::map<std::string, std::string>& values)
{
    for (const auto& [name, value] : values) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // An unset variable is kept as nullopt, distinct from one set to empty text, so the
        // destructor knows when to unset.
        const char* old = std::getenv(name.c_str());
        _previous[name] = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

ScopedEnv::~ScopedEnv()
{
    for (const auto& [name, value] : _previous) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

std::string standin_path()
{
    return TOLK_STANDIN;
}

AIReplyConfig standin_config(int timeout)
{
    AIReplyConfig config;
    config.command = standin_path();
    config.timeout = timeout;
    return config;
}

StandinLog read_standin_log(const std::filesystem::path& file)
{
    StandinLog log;
    // A file that does not exist yet yields no lines, so the log keeps its pid of -1.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const Json entry = Json::parse(line);
        if (entry.contains("pid")) {
            log.pid = entry["pid"].get<pid_t>();
            log.argv = entry["argv"].get<std::vector<std::string>>();
        }
        if (entry.contains("grandchild"))
            log.grandchildren.push_back(entry["grandchild"].get<pid_t>());
    }
    return log;
}

void wait_for_standin_start(const std::filesystem::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            if (read_standin_log(file).pid > 0)
                return;
        } catch (const Json::exception&) {
            // A line still being written.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Outcome outcome_of(const std::function<std::string()>& run)
{
    try {
        return { "ok", run() };
    } catch (const AICommandNotFoundError& e) {
        return { "not_found", e.what() };
    } catch (const AICommandTimeoutError& e) {
        return { "timeout", e.what() };
    } catch (const AICommandFailedError& e) {
        return { "failed", e.what() };
    } catch (const AIEmptyResponseError& e) {
        return { "empty", e.what() };
    } catch (const AICancelledError& e) {
        return { "cancelled", e.what() };
    } catch (const OutputNotUtf8Error& e) {
        return { "not_utf8", e.what() };
    }
}

void PrintTo(const Outcome& outcome, std::ostream* os)
{
    *os << outcome.kind << ": " << outcome.text.substr(0, 200);
}

bool process_gone(pid_t pid)
{
    // Signal 0 only checks that the process exists. The guard on pid matters because kill treats 0
    // and negative values as groups of processes; an unlogged pid of -1 therefore gives false.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace quillet::runner::tests
