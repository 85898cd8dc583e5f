// config.json of any content: loading never throws, and what loads survives a save unchanged.
#include "common/config.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const auto file = fuzz::write_input("config.json", data, size);
    const Json loaded = config::load_config(file);
    fuzz::require(loaded.is_object() && loaded.contains("density"), "load gives an object with the defaults");
    const auto copy = fuzz::scratch_dir() / "saved.json";
    std::filesystem::remove(copy);
    config::save_config(loaded, copy);
    fuzz::require(config::load_config(copy) == loaded, "a saved configuration loads back equal");
    return 0;
}
