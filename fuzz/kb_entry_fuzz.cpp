// The AI tool's answer to an extraction prompt, of any content: reading it never throws and
// gives a JSON object or nothing.
#include <string>

#include "ai/kb_entry_extraction.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const auto entry = ai::parse_kb_entry(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::require(!entry || entry->is_object(), "an entry is an object");
    return 0;
}
