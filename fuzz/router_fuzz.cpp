// The cloud knowledge base's router file of any content: reading its library root never throws,
// and a root it gives is never empty.
#include <string_view>

#include "fuzz_support.h"
#include "kb/cloud/vell_kb_docs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const auto root = kb::_router_root(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::require(!root || !root->empty(), "a library root is never empty");
    return 0;
}
