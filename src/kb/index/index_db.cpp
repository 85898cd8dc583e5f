#include "kb/index/index_db.h"

#include <cstdlib>
#include <filesystem>

#include "common/atomic_file.h"
#include "kb/search/kb_search.h"

namespace quillet::kb {

namespace fs = std::filesystem;

namespace {

fs::path cache_dir()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg);
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".cache";
}

// Every connection keeps the log files: creating and deleting them around each update and
// each search cost more than the update of an unchanged vault itself. The log is emptied
// when the last connection closes.
void keep_wal_files(Database& db)
{
    db.keep_wal_files();
    db.exec("PRAGMA journal_size_limit=4194304");
}

bool has_fts_rowid(Database& db)
{
    Statement column
        = db.prepare("SELECT count(*) FROM pragma_table_info('kb_meta') WHERE name = 'fts_rowid'");
    column.step();
    return column.integer(0) > 0;
}

// Adds kb_meta.fts_rowid to an index written before the column existed and fills it in one
// pass over the full-text table. Checked on every open, not marked by a version: an older
// program's rebuild makes the tables again without the column.
void add_fts_rowid(Database& db)
{
    if (has_fts_rowid(db))
        return;
    db.exec("BEGIN IMMEDIATE");
    if (!has_fts_rowid(db)) {
        db.exec("ALTER TABLE kb_meta ADD COLUMN fts_rowid INTEGER");
        Statement rows = db.prepare("SELECT rowid, path FROM kb_fts");
        Statement fill = db.prepare("UPDATE kb_meta SET fts_rowid = ? WHERE path = ?");
        while (rows.step())
            fill.bind(1, rows.integer(0)).bind(2, rows.text(1)).run();
    }
    db.exec("COMMIT");
}

}  // namespace

std::string get_db_path()
{
    const fs::path folder = cache_dir() / "quillpost";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw IoError("cannot create folder " + folder.string() + ": " + ec.message());
    return (folder / "kb_index.db").string();
}

std::string resolve_db_path(const std::string& db_path)
{
    return db_path.empty() ? get_db_path() : db_path;
}

std::string sentinel_path(const std::string& db_path)
{
    return db_path + ".rebuilding";
}

Database open_db(const std::string& db_path)
{
    Database db(db_path, true);
    db.exec("PRAGMA journal_mode=WAL");
    keep_wal_files(db);
    // Scrubs deleted rows inside pages still in use but does not rewrite every freed page, which
    // made dropping the old tables of a rebuild cost as much as a third of the rebuild.
    db.exec("PRAGMA secure_delete=FAST");
    create_tables(db);
    add_fts_rowid(db);
    return db;
}

Database open_db_for_reading(const std::string& db_path)
{
    Database db(db_path, false);
    keep_wal_files(db);
    // The read begins here, so every statement sees one committed state: a rebuild committed
    // between reading the schema and the full-text table's own settings fails the table.
    db.exec("BEGIN; SELECT count(*) FROM sqlite_master");
    return db;
}

void create_tables(Database& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS kb_meta (path TEXT PRIMARY KEY, mtime REAL, fts_rowid INTEGER);"
            "CREATE VIRTUAL TABLE IF NOT EXISTS kb_fts USING fts5("
            "path UNINDEXED, title, tags, scenario, body, tokenize='trigram')");
}

}  // namespace quillet::kb
