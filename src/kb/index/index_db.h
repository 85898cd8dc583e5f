// Where the vault index lives and how it is opened: the database file, its sentinel of an
// unfinished rebuild, and the schema every writer's connection ensures.
#pragma once

#include <string>

#include "kb/index/sqlite_db.h"

namespace quillet::kb {

// The caller's database path, or the default one when it is empty.
std::string resolve_db_path(const std::string& db_path);

// The file that exists while a full rebuild runs: the database path with ".rebuilding".
std::string sentinel_path(const std::string& db_path);

// Opens (creating when missing) a connection for writing: write-ahead logging, both tables,
// a kb_meta that an older writer made brought into the current form.
Database open_db(const std::string& db_path);

// Opens an existing index without writing anything, inside one read transaction that lasts
// as long as the connection; searches must never wait for a writer.
Database open_db_for_reading(const std::string& db_path);

// Creates kb_meta and kb_fts when they are absent. kb_fts's column order is fixed: the
// search addresses the body as column 4. kb_meta is keyed by the path alone (no rowid of its
// own), so that an update reads it in path order; kb_meta.fts_rowid is the rowid of the note's
// row of kb_fts, which has no index on its path; it is NULL in rows an older writer stored.
void create_tables(Database& db);

}  // namespace quillet::kb
