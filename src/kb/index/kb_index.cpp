// Full rebuild and incremental update of the vault index, serialised by one process-wide
// write lock and a lock file shared with other processes; searches take neither.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "kb/index/index_db.h"
#include "kb/index/note_indexer.h"
#include "kb/index/note_vectors.h"
#include "kb/index/vault_walk.h"
#include "kb/index/writer_lock.h"
#include "kb/search/kb_search.h"

namespace quillet::kb {

namespace fs = std::filesystem;

namespace {

// Never destroyed: a detached background update may still hold it while the program exits.
std::mutex& write_lock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

void require_folder(const std::string& vault_path)
{
    std::error_code ec;
    if (!fs::is_directory(vault_path, ec))
        throw std::invalid_argument("vault_path 不存在或不是目录: " + vault_path);
}

bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Creates the file, or sets its time to now when it exists.
void touch(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw IoError("cannot create " + path + ": " + std::strerror(errno));
    ::futimens(fd, nullptr);
    ::close(fd);
}

void remove_if_present(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw IoError("cannot remove " + path + ": " + std::strerror(errno));
}

// The vault as the index stores it: its real absolute path, so that the same vault reached
// through a relative path or a link finds the same notes.
std::string real_folder(const std::string& vault_path)
{
    std::error_code ec;
    const fs::path real = fs::canonical(vault_path, ec);
    if (ec)
        throw std::invalid_argument("vault_path 不存在或不是目录: " + vault_path);
    return real.string();
}

// The rebuild proper; the caller holds the write locks. The sentinel stays behind when anything
// fails, so that the next update rebuilds again.
UpdateCounts rebuild_index_locked(const std::string& vault_path, const std::string& db_path)
{
    const std::string sentinel = sentinel_path(db_path);
    touch(sentinel);
    Database db = open_db(db_path);
    // A page cache that holds the new tables instead of spilling them into the log part-way, and
    // no sync of the log at the commit: the checkpoint when the connection closes syncs it
    // before it copies a page, so a crash can lose the new index but never damage the old one.
    db.exec("PRAGMA cache_size=-65536; PRAGMA synchronous=NORMAL");
    // One transaction from the drop to the last note: searches read the old index until the
    // new one is complete, and a rebuild that dies part-way leaves the old one standing.
    db.exec("BEGIN IMMEDIATE; DROP TABLE IF EXISTS kb_fts; DROP TABLE IF EXISTS kb_meta");
    create_tables(db);
    // A full-text buffer large enough that the notes are written in a few large segments
    // instead of many small ones merged again and again; set back before the commit, so that
    // later updates keep the default.
    db.exec("INSERT INTO kb_fts (kb_fts, rank) VALUES ('hashsize', 16777216)");
    UpdateCounts counts;
    {
        NoteIndexer indexer(db, true);
        walk_vault(real_folder(vault_path),
            [&](const VaultNote& note) { ++(indexer.index_file(note) ? counts.added : counts.skipped); });
    }
    // A vault deleted before or during the walk leaves no complete index to commit.
    require_folder(vault_path);
    refit_vectors(db);
    db.exec("INSERT INTO kb_fts (kb_fts, rank) VALUES ('hashsize', 1048576); COMMIT");
    remove_if_present(sentinel);
    return counts;
}

// The stored notes in path order, read alongside the walk, which visits the vault's notes in
// the same order: no table of every row is built.
class StoredNotes {
public:
    explicit StoredNotes(Database& db)
        : rows_(db.prepare("SELECT path, mtime FROM kb_meta ORDER BY path"))
    {
        next();
    }

    bool done() const { return done_; }
    std::string_view path() const { return rows_.text_view(0); }
    double mtime() const { return rows_.real(1); }
    void next() { done_ = !rows_.step(); }

private:
    Statement rows_;
    bool done_ = false;
};

// What an update has to write, found by comparing the vault with the index.
struct Changes {
    std::vector<std::string> to_index;  // new notes and notes with another modification time
    std::vector<std::string> to_remove;
    std::int64_t unreadable = 0;
};

// Merges the walk with the stored rows. Nothing is written meanwhile: a row inserted under a
// running read may or may not turn up in it.
Changes find_changes(Database& db, const std::string& vault)
{
    Changes changes;
    StoredNotes stored(db);
    walk_vault(vault, [&](const VaultNote& note) {
        for (; !stored.done() && stored.path() < note.path; stored.next())
            changes.to_remove.emplace_back(stored.path());
        const bool known = !stored.done() && stored.path() == note.path;
        const std::optional<double> stored_mtime = known ? std::optional(stored.mtime()) : std::nullopt;
        if (known)
            stored.next();
        // An entry that cannot even be stat'ed is skipped as a rebuild skips it, and dropped
        // from the index like a note that went away, instead of failing the whole update.
        if (!note.mtime) {
            ++changes.unreadable;
            if (known)
                changes.to_remove.push_back(note.path);
        } else if (stored_mtime != note.mtime) {
            // Exact comparison: any change of the time, backwards too, means a new version.
            changes.to_index.push_back(note.path);
        }
    });
    for (; !stored.done(); stored.next())
        changes.to_remove.emplace_back(stored.path());
    return changes;
}

UpdateCounts update_index_locked(const std::string& vault_path, const std::string& db_file)
{
    if (!exists(db_file) || exists(sentinel_path(db_file)))
        return rebuild_index_locked(vault_path, db_file);

    Database db = open_db(db_file);
    db.exec("BEGIN IMMEDIATE");
    const Changes changes = find_changes(db, real_folder(vault_path));
    UpdateCounts counts;
    counts.skipped = changes.unreadable;
    {
        NoteIndexer indexer(db, false);
        for (const std::string& path : changes.to_remove)
            indexer.remove(path);
        counts.deleted = static_cast<std::int64_t>(changes.to_remove.size());
        // Read again by their whole paths, after the walk has moved on from their folders; the
        // time stored is the one read with the note.
        for (const std::string& path : changes.to_index)
            ++(indexer.index_file(VaultNote { path, AT_FDCWD, path.c_str(), std::nullopt }) ? counts.added
                                                                                            : counts.skipped);
    }
    update_vectors(db, changes.to_index, changes.to_remove);
    require_folder(vault_path);
    db.exec("COMMIT");
    return counts;
}

// The index is a cache: a damaged file is kept aside for a look, and the index built anew.
UpdateCounts rebuild_damaged(const std::string& vault_path, const std::string& db_path)
{
    const std::string aside = db_path + ".corrupt." + std::to_string(std::time(nullptr));
    if (::rename(db_path.c_str(), aside.c_str()) != 0)
        throw IoError("cannot move " + db_path + " aside: " + std::strerror(errno));
    // The log and the shared memory belong to the damaged file; a new one must not replay them.
    remove_if_present(db_path + "-wal");
    remove_if_present(db_path + "-shm");
    UpdateCounts counts = rebuild_index_locked(vault_path, db_path);
    counts.set_aside = aside;
    return counts;
}

// Runs one write under both locks and repairs a damaged index by a full rebuild.
template <typename Write>
UpdateCounts write_index(const std::string& vault_path, const std::string& db_path, Write write)
{
    const std::lock_guard lock(write_lock());
    const WriterLock other_processes(db_path);
    try {
        return write(vault_path, db_path);
    } catch (const DatabaseError& e) {
        if (!e.damaged())
            throw;
    }
    return rebuild_damaged(vault_path, db_path);
}

}  // namespace

std::int64_t rebuild_index(const std::string& vault_path, const std::string& db_path)
{
    require_folder(vault_path);
    const UpdateCounts counts = write_index(vault_path, resolve_db_path(db_path), rebuild_index_locked);
    return counts.added + counts.skipped;
}

UpdateCounts update_index(const std::string& vault_path, const std::string& db_path)
{
    const std::string db_file = resolve_db_path(db_path);
    require_folder(vault_path);
    return write_index(vault_path, db_file, update_index_locked);
}

}  // namespace quillet::kb
