// Where a note the index names really lies, for opening it on the agent's behalf: the index
// may be older than the vault, and a link may lead out of it.
#pragma once

#include <optional>
#include <string>

namespace quillet::kb {

// The real path of `note_path` (links followed) when it is a regular file inside the real
// folder of `vault_path`; nullopt when it is missing, no regular file, or lies outside.
std::optional<std::string> real_note_path(const std::string& note_path, const std::string& vault_path);

}  // namespace quillet::kb
