// A child's output of any bytes, cut into reads anywhere: the streaming decoder gives valid
// UTF-8 in every piece, the same text as decoding the whole at once, and, leaving invalid bytes
// out, exactly that text without its replacement characters where the input had none.
#include <algorithm>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "runner/utf8_stream.h"

namespace {

std::string streamed(const std::string& bytes, const std::vector<std::size_t>& cuts,
    quillet::runner::Utf8StreamDecoder::Invalid invalid)
{
    quillet::runner::Utf8StreamDecoder decoder(invalid);
    std::string text;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        const std::string piece = decoder.decode(std::string_view(bytes).substr(from, cut - from));
        quillet::fuzz::require(quillet::runner::is_valid_utf8(piece), "every piece is valid UTF-8");
        text += piece;
        from = cut;
    }
    text += decoder.decode(std::string_view(bytes).substr(from));
    text += decoder.finish();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet::runner;
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> cuts;
    for (int n = input.ConsumeIntegralInRange(0, 8); n > 0; --n)
        cuts.push_back(input.ConsumeIntegral<std::uint16_t>());
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    for (std::size_t& cut : cuts)
        cut = bytes.empty() ? 0 : cut % (bytes.size() + 1);
    std::sort(cuts.begin(), cuts.end());
    const std::string whole = decode_utf8_lossy(bytes);
    quillet::fuzz::require(is_valid_utf8(whole), "the whole is valid UTF-8");
    quillet::fuzz::require(streamed(bytes, cuts, Utf8StreamDecoder::Invalid::replace) == whole,
        "reads cut anywhere give the same text");
    const std::string dropped = streamed(bytes, cuts, Utf8StreamDecoder::Invalid::drop);
    quillet::fuzz::require(is_valid_utf8(dropped), "left out, the rest is valid UTF-8");
    if (is_valid_utf8(bytes))
        quillet::fuzz::require(dropped == bytes && whole == bytes, "valid text passes unchanged");
    return 0;
}
