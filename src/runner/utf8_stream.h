// UTF-8 decoding of a child's output: incremental, so that a character split between two reads
// is never broken, and lossy, each maximal invalid subsequence becoming one U+FFFD or, for text
// that will be sent, left out.
#pragma once

#include <string>
#include <string_view>

namespace quillet::runner {

class Utf8StreamDecoder {
public:
    enum class Invalid { replace, drop };
    explicit Utf8StreamDecoder(Invalid invalid = Invalid::replace)
        : _invalid(invalid)
    {
    }

    // The valid UTF-8 text of `bytes`; an unfinished character at the end is held back for
    // the next call.
    std::string decode(std::string_view bytes);
    // What is still held back, as U+FFFD (empty when nothing is, or when invalid bytes are left
    // out).
    std::string finish();

private:
    std::string_view replacement() const;

    Invalid _invalid;
    std::string _held;
};

// The whole of `bytes` decoded at once, invalid bytes replaced.
std::string decode_utf8_lossy(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 throughout.
bool is_valid_utf8(std::string_view bytes);

}  // namespace quillet::runner
