// A thin owner of one SQLite connection and its prepared statements: errors become
// DatabaseError, values are bound as parameters, never spliced into SQL text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace quillet::runner {
class CancelToken;
}

namespace quillet::kb {

// A failure reported by SQLite; what() holds its message and the database file.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, int code = 0)
        : std::runtime_error(message)
        , code_(code)
    {
    }

    // The file is no database or a damaged one (SQLITE_NOTADB, SQLITE_CORRUPT).
    bool damaged() const;

private:
    int code_;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::int64_t value);
    // Binds the bytes as a BLOB (copied).
    Statement& bind_blob(int index, std::string_view bytes);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows, then makes it ready for new bindings.
    void run();
    void reset();

    std::string text(int column) const;
    // The column's bytes without a copy, valid until the next step or reset.
    std::string_view text_view(int column) const;
    // A BLOB column's bytes without a copy, valid until the next step or reset.
    std::string_view blob_view(int column) const;
    double real(int column) const;
    std::int64_t integer(int column) const;
    bool is_null(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // Opens `path`; `create` allows a missing file to be created. Waits up to
    // BUSY_TIMEOUT_MS for a lock that another connection holds.
    Database(const std::string& path, bool create);
    Database(Database&& other) noexcept;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql);
    // From now on a running statement fails (DatabaseError) within a few thousand steps of the
    // token being set; the token must outlive the connection. Null does nothing.
    void stop_when_cancelled(const runner::CancelToken* cancel);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    // The rowid of the last row this connection inserted.
    std::int64_t last_insert_rowid() const;
    // Leaves the write-ahead log and its shared memory in place when this connection closes
    // last (the log emptied, given a journal_size_limit), instead of deleting both.
    void keep_wal_files();

    static constexpr int BUSY_TIMEOUT_MS = 5000;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace quillet::kb
