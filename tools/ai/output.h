// How the stand-in AI tool writes: its answer in small pieces with pauses, like a real model
// streaming tokens, and the settings for that read from the environment.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet::standin {

struct StreamSettings {
    int pause_ms = 35;  // TOLK_PAUSE_MS: pause after each piece
    std::size_t piece = 3;  // TOLK_PIECE: characters per piece; 0 writes the answer in one go
};

StreamSettings stream_settings();

// An environment variable as text ("" when unset) or as an integer (`fallback` when unset).
std::string env_text(const char* name);
long env_int(const char* name, long fallback);

// Writes all of `bytes` to a descriptor in one go.
void write_all(int fd, std::string_view bytes);

void pause_for(int ms);

// The answer on standard output, piece by piece.
void stream_answer(std::string_view answer, const StreamSettings& settings);

}  // namespace quillet::standin
