// Crash-safe whole-file writes: the bytes go to "<path>.tmp", are flushed to disk, and the
// temporary file is renamed over the target, so the target is always the old or the new file.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace quillet {

// A file-system failure; what() names the path and the system's reason.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates the parent folders, writes `bytes` to path + ".tmp", fsyncs it and renames it over
// `path`. Throws IoError; a failure before the rename leaves the old file untouched.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// The program's JSON file format (indent 2, non-ASCII as itself), written atomically.
void write_json_atomic(const std::filesystem::path& path, const Json& value);

// Reads a whole regular file; throws IoError when it cannot be opened or read, or is a FIFO,
// a device or a folder.
std::string read_file(const std::filesystem::path& path);

// The names of the entries of a folder, in name order; nothing when it cannot be listed.
std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& path);

}  // namespace quillet
