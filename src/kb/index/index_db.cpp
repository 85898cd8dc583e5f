#include "kb/index/index_db.h"

#include <cstdlib>
#include <filesystem>

#include "common/atomic_file.h"
#include "common/private_files.h"
#include "kb/index/note_vectors.h"
#include "kb/search/kb_search.h"

namespace quillet::kb {

namespace fs = std::filesystem;

namespace {

// SQLite gives new log files the database's mode, so they follow once the file is private.
void make_index_private(const std::string& db_path)
{
    for (const char* suffix : { "", "-wal", "-shm" })
        make_private(db_path + suffix);
}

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

// kb_meta as this program writes it, keyed by the path alone so that reading it in path order
// walks one B-tree.
constexpr const char* META_TABLE = "(path TEXT PRIMARY KEY, mtime REAL, fts_rowid INTEGER) WITHOUT ROWID";

struct MetaForm {
    bool keyed_by_path;
    bool has_fts_rowid;
};

MetaForm meta_form(Database& db)
{
    Statement form
        = db.prepare("SELECT (SELECT wr FROM pragma_table_list('kb_meta') WHERE schema = 'main'),"
                     " (SELECT count(*) FROM pragma_table_info('kb_meta') WHERE name = 'fts_rowid')");
    form.step();
    return { form.integer(0) == 1, form.integer(1) > 0 };
}

// Brings a kb_meta that an older writer made into this program's form, its rows kept: a table
// with a separate rowid, and without fts_rowid, which is then filled in one pass over the
// full-text table. Checked on every open, not marked by a version: an older program's rebuild
// makes the tables again in its own form.
void migrate_meta(Database& db)
{
    if (const MetaForm form = meta_form(db); form.keyed_by_path && form.has_fts_rowid)
        return;
    db.exec("BEGIN IMMEDIATE");
    const MetaForm form = meta_form(db);
    if (!form.keyed_by_path || !form.has_fts_rowid) {
        db.exec((std::string("CREATE TABLE kb_meta_migrated ") + META_TABLE).c_str());
        db.exec(form.has_fts_rowid ? "INSERT INTO kb_meta_migrated SELECT path, mtime, fts_rowid FROM kb_meta"
                                   : "INSERT INTO kb_meta_migrated SELECT path, mtime, NULL FROM kb_meta");
        db.exec("DROP TABLE kb_meta; ALTER TABLE kb_meta_migrated RENAME TO kb_meta");
    }
    if (!form.has_fts_rowid) {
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
    make_private_folder(folder);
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
    make_index_private(db_path);
    db.exec("PRAGMA journal_mode=WAL");
    keep_wal_files(db);
    // Scrubs deleted rows inside pages still in use but does not rewrite every freed page, which
    // made dropping the old tables of a rebuild cost as much as a third of the rebuild.
    db.exec("PRAGMA secure_delete=FAST");
    create_tables(db);
    migrate_meta(db);
    return db;
}

Database open_db_for_reading(const std::string& db_path)
{
    Database db(db_path, false);
    make_index_private(db_path);
    keep_wal_files(db);
    // The read begins here, so every statement sees one committed state: a rebuild committed
    // between reading the schema and the full-text table's own settings fails the table.
    db.exec("BEGIN; SELECT count(*) FROM sqlite_master");
    return db;
}

void create_tables(Database& db)
{
    db.exec((std::string("CREATE TABLE IF NOT EXISTS kb_meta ") + META_TABLE
        + ";"
          "CREATE VIRTUAL TABLE IF NOT EXISTS kb_fts USING fts5("
          "path UNINDEXED, title, tags, scenario, body, tokenize='trigram')")
                .c_str());
    create_vector_tables(db);
}

}  // namespace quillet::kb
