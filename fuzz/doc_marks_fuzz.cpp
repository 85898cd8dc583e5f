// `vell-kb query --verbose` output of any content: the document paths after the marks are never
// empty, never repeated and never hold a line break.
#include <set>
#include <string_view>

#include "fuzz_support.h"
#include "kb/cloud/vell_kb_docs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const auto paths = kb::_parse_doc_paths(std::string_view(reinterpret_cast<const char*>(data), size));
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        fuzz::require(!path.empty(), "no empty path");
        fuzz::require(path.find('\n') == std::string::npos, "one path per line");
        fuzz::require(seen.insert(path).second, "no path twice");
    }
    return 0;
}
