// The local knowledge base: a full-text index (SQLite FTS5, trigram) of a vault of Markdown
// notes, its full rebuild and incremental update, and keyword search over it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kb/search/search_result.h"
#include "runner/cancel_token.h"

namespace quillet::kb {

// Every operation takes an optional database path; empty means this default.

// "$XDG_CACHE_HOME/quillpost/kb_index.db" (default "~/.cache/quillpost/kb_index.db"); the
// folder is created on every call. Throws IoError when it cannot be.
std::string get_db_path();

struct UpdateCounts {
    std::int64_t added = 0;  // notes indexed anew or again
    std::int64_t deleted = 0;
    // New or changed notes that could not be read (pipes, no permission, broken links).
    std::int64_t skipped = 0;
    // The damaged index file this call moved aside ("<db>.corrupt.<unix time>") before it
    // rebuilt the index, or empty.
    std::string set_aside;
    bool operator==(const UpdateCounts&) const = default;
};

// Writers wait for each other, in this process and in others. Notes are stored under the
// vault's real path; a link to a file outside it is no note. A database file that is no
// database or a damaged one is moved aside and the index rebuilt.

// Builds a new index of every note of the vault and replaces the old one in the same
// transaction, so that searches see the old index until then; returns the number of notes
// visited (unreadable ones included). Throws std::invalid_argument "vault_path 不存在或不是目录: <path>"
// for a vault that is not a folder, before or after the walk; file and database errors (IoError,
// DatabaseError) reach the caller and leave the sentinel of an unfinished rebuild behind.
std::int64_t rebuild_index(const std::string& vault_path, const std::string& db_path = {});

// Re-indexes the notes whose modification time changed and removes every stored note the walk
// did not find (those of other vaults too). A missing database or an unfinished rebuild makes
// it a full rebuild, returning (readable, 0, unreadable). Errors as rebuild_index; a failed
// update commits nothing.
UpdateCounts update_index(const std::string& vault_path, const std::string& db_path = {});

// At most top_k hits under the vault, full-text hits of the words of three or more characters
// first (best first), then substring hits of the shorter words. Never throws: any failure,
// a missing database, an empty query or a cancel (honoured within milliseconds, even inside a
// scan) gives an empty list.
std::vector<SearchResult> search(const std::string& query, const std::string& vault_path, int top_k = 15,
    const std::string& db_path = {}, const runner::CancelToken* cancel = nullptr);

// How many indexed notes lie under the vault, or nullopt when the index is missing or cannot
// be read. For the settings, which rebuild a vault that has none.
std::optional<std::int64_t> count_indexed_notes(
    const std::string& vault_path, const std::string& db_path = {});

// The index as the knowledge row shows it: its notes under the vault, or why there is no count.
struct IndexStatus {
    enum class State {
        Ready,
        Missing,
        Damaged,  // not an SQLite database, kb_meta failing the quick check, an unreadable full-text row
        Unreadable,  // anything else: no permission, locked, tables missing
    };
    State state = State::Missing;
    std::int64_t notes = 0;  // when Ready
};

// Reads the index without writing to it; never throws.
IndexStatus index_status(const std::string& vault_path, const std::string& db_path = {});

}  // namespace quillet::kb
