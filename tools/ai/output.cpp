/*
 * Reads settings from the environment and writes answers straight to a file descriptor, in timed
 * pieces if asked. Unbuffered writes let a reader see each piece as it is sent.
 */
#include "output.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include "common/text.h"

namespace quillet::standin {

std::string env_text(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

long env_int(const char* name, long fallback)
{
    const std::string value = env_text(name);
    // Unset and empty both give the fallback, but text that is not a number gives 0.
    return value.empty() ? fallback : std::strtol(value.c_str(), nullptr, 10);
}

StreamSettings stream_settings()
{
    StreamSettings settings;
    settings.pause_ms = static_cast<int>(env_int("TOLK_PAUSE_MS", settings.pause_ms));
    settings.piece = static_cast<std::size_t>(env_int("TOLK_PIECE", static_cast<long>(settings.piece)));
    return settings;
}

void write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error drops the remaining bytes without reporting it.
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void pause_for(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void stream_answer(std::string_view answer, const StreamSettings& settings)
{
    if (settings.piece == 0) {
        write_all(STDOUT_FILENO, answer);
        return;
    }
    while (!answer.empty()) {
        // The piece size counts characters, and the prefix turns it into bytes, so no character is
        // split: 2 characters of "您好啊" are 6 bytes.
        const std::size_t bytes = text::prefix(answer, settings.piece).size();
        write_all(STDOUT_FILENO, answer.substr(0, bytes));
        answer.remove_prefix(bytes);
        if (!answer.empty())
            pause_for(settings.pause_ms);
    }
}

}  // namespace quillet::standin
