// Writes notes into the index tables of one open connection, inside the caller's transaction;
// the caller commits once at its end.
#pragma once

#include <string>
#include <string_view>

#include "kb/index/sqlite_db.h"
#include "kb/index/vault_walk.h"

namespace quillet::kb {

// The columns one note gives the full-text table.
struct NoteRow {
    std::string title;
    std::string tags;
    std::string scenario;
    std::string body;  // the first BODY_CHARS characters of the note's body
};

inline constexpr std::size_t BODY_CHARS = 500;

// The row a note's content gives, the title falling back to the file name of `path`. Every
// column is valid UTF-8: undecodable bytes become U+FFFD.
NoteRow note_row(const std::string& path, std::string_view bytes);

class NoteIndexer {
public:
    // `fresh`: the tables were emptied in this transaction, so a note has no old rows to drop.
    NoteIndexer(Database& db, bool fresh);

    // Indexes one note: replaces its full-text row and its modification time. A note that
    // cannot be read leaves the index untouched and gives false.
    bool index_file(const VaultNote& note);

    // Drops a note from both tables.
    void remove(const std::string& path);

private:
    void drop_fts_rows(const std::string& path);

    Database& db_;
    bool fresh_;
    Statement insert_fts_;
    Statement insert_meta_;
    Statement find_fts_rowid_;
    Statement delete_fts_;
    Statement delete_fts_by_path_;
    Statement delete_meta_;
};

}  // namespace quillet::kb
