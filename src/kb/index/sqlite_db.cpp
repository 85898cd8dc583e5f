/*
 * Runs SQL through SQLite's C interface and turns its failure codes into exceptions. A Database
 * opens the connection and prepares statements on it; a Statement is bound, stepped, read by
 * column and reset for its next use. Parameters are numbered from 1 and columns from 0. Errors are
 * read from the connection, which remembers only its latest one, so they must be picked up before
 * another call is made on it.
 */
#include "kb/index/sqlite_db.h"

#include <sqlite3.h>

#include "runner/cancel_token.h"

namespace quillet::kb {

namespace {

// How many virtual-machine steps pass between two looks at a cancel token: a few microseconds.
constexpr int CANCEL_CHECK_STEPS = 1000;

// Called by SQLite during a running statement; a nonzero answer interrupts it, and the failed step
// or exec then throws.
int cancelled(void* token)
{
    return static_cast<const runner::CancelToken*>(token)->cancelled() ? 1 : 0;
}

DatabaseError error_from(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    std::string message = sqlite3_errmsg(db);
    // The name is empty for an in-memory or temporary database and is then left out.
    if (file && *file)
        message += std::string(" (") + file + ")";
    return DatabaseError(message, sqlite3_errcode(db));
}

}  // namespace

bool DatabaseError::damaged() const
{
    // Comparing with the primary codes works because the Database constructor keeps extended
    // result codes off.
    return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT;
}

Statement::Statement(sqlite3* db, std::string_view sql)
    : db_(db)
{
    // The length is passed, so `sql` needs no terminating zero. Only the first statement in the
    // text is compiled; several at once are for Database::exec.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throw error_from(db_);
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::fail() const
{
    throw error_from(db_);
}

// A view whose data pointer is null binds SQL NULL, not an empty string.
Statement& Statement::bind(int index, std::string_view value)
{
    // The bytes are copied so that the caller's buffer may go away before the step.
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
        != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes)
{
    if (sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken before the reset so that it names this failure.
    const DatabaseError error = error_from(db_);
    sqlite3_reset(stmt_);
    throw error;
}

void Statement::run()
{
    // Any rows are discarded. If a step throws, step() has already reset the statement, but its
    // bindings remain.
    while (step()) { }
    reset();
}

void Statement::reset()
{
    // The result is ignored: it would only repeat a failure that step() has already thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::text(int column) const
{
    return std::string(text_view(column));
}

std::string_view Statement::text_view(int column) const
{
    // The text is fetched before its size, since fetching may convert the value and change its
    // length. NULL gives an empty view, like an empty string; is_null() tells them apart.
    const auto* bytes = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string_view();
}

std::string_view Statement::blob_view(int column) const
{
    const void* bytes = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string_view();
}

double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

bool Statement::is_null(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path, bool create)
{
    // NOMUTEX leaves out SQLite's own locking, so two threads must not use one connection at the
    // same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const DatabaseError error(std::string(sqlite3_errstr(rc)) + " (" + path + ")", rc);
        // A failed open usually still hands out a handle that must be closed; closing null does
        // nothing.
        sqlite3_close_v2(db_);
        throw error;
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr))
{
}

Database::~Database()
{
    // With close_v2 the connection lives on until its last statement is finalized, so a Statement
    // may be destroyed after its Database.
    sqlite3_close_v2(db_);
}

std::int64_t Database::last_insert_rowid() const
{
    return sqlite3_last_insert_rowid(db_);
}

void Database::keep_wal_files()
{
    int keep = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
}

void Database::exec(const char* sql)
{
    // Runs the statements in turn and stops at the first failure; without a surrounding
    // transaction, the earlier ones stay in effect.
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw error_from(db_);
}

void Database::stop_when_cancelled(const runner::CancelToken* cancel)
{
    if (cancel)
        sqlite3_progress_handler(
            db_, CANCEL_CHECK_STEPS, cancelled, const_cast<runner::CancelToken*>(cancel));
}

}  // namespace quillet::kb
