// phrases.json (and import files) of any content: loading never throws, every phrase previews,
// and a library that loads survives a save unchanged.
#include "fuzz_support.h"
#include "phrases/phrase_store.h"
#include "phrases/phrase_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const auto file = fuzz::write_input("phrases.json", data, size);
    const phrases::Library lib = phrases::load_phrases(file, file);
    for (const auto& [group, items] : lib.items()) {
        // A group may hold something other than an array after loading; it has no phrases to walk,
        // but still takes part in the save comparison below.
        if (!items.is_array())
            continue;
        for (const Json& phrase : items) {
            for (const Block& block : phrases::normalize_phrase(phrase))
                fuzz::require(block.is_object(), "every block of a phrase is an object");
            // The results of these three calls are dropped on purpose: the check is that none of
            // them throws on a phrase of odd shape.
            phrases::phrase_preview_text(phrase);
            phrases::phrase_full_text(phrase);
            phrases::has_images(phrase);
        }
    }
    const auto copy = fuzz::scratch_dir() / "saved.json";
    phrases::save_phrases(lib, copy);
    fuzz::require(phrases::load_phrases(copy, copy) == lib, "a saved library loads back equal");
    // The scratch folder lives as long as the process, so files with this mark in their name are
    // cleared after each input instead of piling up over a long run.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratch_dir())) {
        if (entry.path().filename().string().find(".corrupt.") != std::string::npos)
            std::filesystem::remove(entry.path());
    }
    return 0;
}
