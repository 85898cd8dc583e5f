// Import files of any content merged into a small library: reading either gives an object or
// stops with an ImportError; the merge counts every item of every list once, adds only phrases,
// and merging the same file again adds nothing.
#include "fuzz_support.h"
#include "panel/phrases/phrase_transfer.h"
#include "phrases/phrase_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const auto file = fuzz::write_input("import.json", data, size);
    Json imported;
    try {
        imported = panel::read_phrase_import(file);
    } catch (const panel::ImportError&) {
        return 0;
    }
    fuzz::require(imported.is_object(), "an import is an object");
    phrases::Library library
        = Json::parse(R"({"问候语": ["您好"], "售后": [[{"type": "text", "content": "退货"}]]})");
    std::size_t items = 0;
    for (const auto& [group, list] : imported.items())
        items += list.is_array() ? list.size() : 0;
    const panel::MergeCount first = panel::merge_phrases(library, imported);
    fuzz::require(first.merged + first.skipped + first.present == items, "every item is counted once");
    for (const auto& [group, list] : library.items()) {
        for (const Json& phrase : list)
            phrases::phrase_preview_text(phrase);
    }
    const panel::MergeCount again = panel::merge_phrases(library, imported);
    fuzz::require(again.merged == 0, "the same file twice adds nothing");
    return 0;
}
