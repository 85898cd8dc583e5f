// Scene files of any content: reading one either gives a scene or stops with a SceneError that
// names the file; nothing else escapes, and no value of a scene crashes the reader.
#include <string>

#include "fuzz_support.h"
#include "platform/scene_error.h"
#include "platform/sim/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const platform::Scene scene = platform::parse_scene_text(text, "fuzz.json");
        fuzz::require(!scene.screens.empty(), "a scene has a screen");
    } catch (const platform::SceneError& error) {
        fuzz::require(
            std::string(error.what()).find("fuzz.json") != std::string::npos, "the error names the file");
    }
    return 0;
}
