/*
 * Gives the fuzz targets real files to parse and a check that ends the process, so a broken
 * property surfaces like a crash.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace quillet::fuzz {

const std::filesystem::path& scratch_dir()
{
    static const std::filesystem::path dir = [] {
        // The process id keeps fuzzing processes running side by side out of each other's files.
        auto path = std::filesystem::temp_directory_path() / ("quillet-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

std::filesystem::path write_input(const char* name, const std::uint8_t* data, std::size_t size)
{
    const auto path = scratch_dir() / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace quillet::fuzz
