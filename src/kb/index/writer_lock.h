// The lock that every writer of one index file holds, across processes: a second writer waits
// for a long rebuild to end instead of giving up at SQLite's busy timeout.
#pragma once

#include <string>

namespace quillet::kb {

class WriterLock {
public:
    // Blocks until no other holder of the lock of `db_path` ("<db_path>.lock") is left; throws
    // IoError when the lock file cannot be opened.
    explicit WriterLock(const std::string& db_path);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    int fd_;
};

}  // namespace quillet::kb
