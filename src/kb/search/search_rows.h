// What both searches of the vault index share: which stored paths lie under the vault, and how
// a row of kb_fts becomes a SearchResult.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kb/index/sqlite_db.h"
#include "kb/search/search_result.h"

namespace quillet::kb {

// What the stored paths of the vault begin with: its real path, as writers store it, and the
// path as given, as indexes written before stored it; each ends with one "/".
std::vector<std::string> vault_prefixes(const std::string& vault_path);

bool under_vault(std::string_view path, const std::vector<std::string>& prefixes);

// The words of the text, split at runs of Unicode white space.
std::vector<std::string> split_words(std::string_view s);

// A hit from a row whose first four columns are path, title, scenario and tags.
SearchResult make_result(const Statement& row, std::string snippet, double score);

}  // namespace quillet::kb
