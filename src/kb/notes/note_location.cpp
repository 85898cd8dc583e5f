#include "kb/notes/note_location.h"

#include <algorithm>
#include <filesystem>

namespace quillet::kb {

namespace fs = std::filesystem;

std::optional<std::string> real_note_path(const std::string& note_path, const std::string& vault_path)
{
    if (note_path.empty() || vault_path.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path vault = fs::canonical(vault_path, ec);
    if (ec)
        return std::nullopt;
    const fs::path note = fs::canonical(note_path, ec);
    if (ec || !fs::is_regular_file(note, ec))
        return std::nullopt;
    // Compared part by part, so that "/vault-old/a.md" is not inside "/vault".
    const auto [v, n] = std::mismatch(vault.begin(), vault.end(), note.begin(), note.end());
    if (v != vault.end() || n == note.end())
        return std::nullopt;
    return note.string();
}

}  // namespace quillet::kb
