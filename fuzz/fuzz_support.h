// Shared pieces of the fuzz targets: a scratch folder and writing an input into a file there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quillet::fuzz {

// A per-process scratch folder, created on first use.
const std::filesystem::path& scratch_dir();

// Writes the input to scratch_dir()/name and returns that path.
std::filesystem::path write_input(const char* name, const std::uint8_t* data, std::size_t size);

// Aborts (a finding) with a message when `ok` is false.
void require(bool ok, const char* what);

}  // namespace quillet::fuzz
