// Chat text of any bytes: the look-up units of `ask` are distinct, non-empty and in lower case,
// and valid UTF-8 when the chat is, so that every one can go into a full-text query as it is.
#include <set>
#include <string>

#include "fuzz_support.h"
#include "kb/text/chat_words.h"
#include "runner/utf8_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const std::string chat(reinterpret_cast<const char*>(data), size);
    const bool text = runner::is_valid_utf8(chat);
    std::set<std::string> seen;
    for (const kb::ChatUnit& unit : kb::chat_units(chat)) {
        fuzz::require(!unit.text.empty(), "a unit is not empty");
        fuzz::require(!text || runner::is_valid_utf8(unit.text), "a unit of text is valid UTF-8");
        fuzz::require(seen.insert(unit.text).second, "units are distinct");
        for (const char c : unit.text)
            fuzz::require(!(c >= 'A' && c <= 'Z'), "units are in lower case");
    }
    return 0;
}
