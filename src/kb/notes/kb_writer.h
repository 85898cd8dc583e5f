// Writes a reply worth keeping as a new Markdown note into the vault's "IM回复记录" folder, in
// the note format the vault index reads, then refreshes the index in the background.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

struct KBEntry {
    std::string title;  // also the stem of the file name
    std::string scenario;
    std::vector<std::string> tags;
    std::string reply;
    std::string source;  // the IM client's display name
    std::string date;  // as the caller formats it, e.g. "2024-05-01"
};

inline constexpr const char* NOTES_FOLDER = "IM回复记录";

// Writes the note and returns its absolute path; an existing file is never overwritten (a
// taken name gets "-HHMMSSmmm"). Starts a background update of the vault's index, against
// `db_path` or the default index (start_background_update). File-system errors (IoError,
// std::filesystem::filesystem_error) reach the caller, an IoError too when the notes folder
// leads out of the vault through a link; a name still taken after many tries throws
// std::runtime_error.
std::string save_to_vault(
    const KBEntry& entry, const std::string& vault_path, const std::string& db_path = {});

// The title with \ / : * ? " < > |, control characters (NUL and line breaks among them, C1, the
// line and paragraph separators) and bytes that are not UTF-8 removed, then trimmed;
// "untitled" if empty.
std::string sanitize_filename(std::string_view name);

// A double-quoted front-matter value on one line: backslashes doubled, double quotes and line
// breaks escaped.
std::string yaml_str(std::string_view value);

}  // namespace quillet::kb
