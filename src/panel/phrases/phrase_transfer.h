// Import and export of the whole phrase library as a file in the phrase file's own format:
// export writes the library out, import appends a file's phrases group by group.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "common/json.h"
#include "phrases/phrase_store.h"

namespace quillet::panel {

// Larger import files are refused rather than parsed on the interface thread.
inline constexpr std::uintmax_t MAX_IMPORT_BYTES = 16 * 1024 * 1024;

// An import file that cannot be used; what() is the complete message for the agent.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the library in the phrase file's format. Throws IoError naming `path` (never the
// temporary file beside it); an existing file at `path` stays whole when the write fails.
void write_phrase_export(const phrases::Library& phrases, const std::filesystem::path& path);

// The import file's top-level object. Throws ImportError "导入失败：文件无效（…）" for a file that
// cannot be read, is too large or is not JSON in UTF-8, and "导入失败：文件格式不正确（应为 JSON
// 对象）" for JSON that is no object.
Json read_phrase_import(const std::filesystem::path& path);

// How many phrases an import appended, how many items it left out for not being phrases, and
// how many phrases it left out for being in their group already.
struct MergeCount {
    std::size_t merged = 0;
    std::size_t skipped = 0;
    std::size_t present = 0;

    bool operator==(const MergeCount&) const = default;
};

// Appends every array of `imported` to the group of its key, created at the end when missing;
// other values are ignored. Of the items, only phrases are taken (a string, or a non-empty list
// of blocks), as they are; numbers, null, booleans and other lists are counted as skipped. A
// phrase its group already holds (also from earlier in the same file) is not added again, so
// that importing a file twice does not double the library.
MergeCount merge_phrases(phrases::Library& phrases, const Json& imported);

}  // namespace quillet::panel
