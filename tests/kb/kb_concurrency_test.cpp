#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "kb/search/kb_search.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using testing::set_mtime;
using testing::TempVault;
using testing::titles_of;

// Holds the first connection of this process that stores a note's text until the test lets it
// go: from then on a rebuild is provably under way. Installed into every new connection through
// SQLite's automatic extensions, so the index code is the one that ships. Watches the full-text
// table's content, a table with rowids: SQLite reports no changes of kb_meta, which has none.
class PauseAtFirstNote {
public:
    PauseAtFirstNote()
    {
        active_ = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
    }
    ~PauseAtFirstNote()
    {
        release();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
        active_ = nullptr;
    }
    PauseAtFirstNote(const PauseAtFirstNote&) = delete;
    PauseAtFirstNote& operator=(const PauseAtFirstNote&) = delete;

    void wait_until_paused()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return paused_; });
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    static int install(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        sqlite3_update_hook(db, &on_change, nullptr);
        return SQLITE_OK;
    }
    static void on_change(void*, int operation, const char*, const char* table, sqlite3_int64)
    {
        if (operation == SQLITE_INSERT && std::strcmp(table, "kb_fts_content") == 0 && active_)
            active_->pause_once();
    }
    void pause_once()
    {
        std::unique_lock lock(mutex_);
        if (paused_)
            return;
        paused_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }

    static inline PauseAtFirstNote* active_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool released_ = false;
};

TEST(KbConcurrency, SearchesDuringARebuildSeeTheOldIndexUntilTheNewOneIsComplete)
{
    TempVault v;
    v.note("old.md", "旧版的共同内容");
    rebuild_index(v.vault, v.db);
    fs::remove(fs::path(v.vault) / "old.md");
    v.note("new.md", "新版的共同内容");

    PauseAtFirstNote pause;
    std::thread rebuild([&] { rebuild_index(v.vault, v.db); });
    pause.wait_until_paused();
    EXPECT_TRUE(fs::exists(v.db + ".rebuilding"));
    EXPECT_EQ(titles_of(search("共同内容", v.vault, 15, v.db)), std::vector<std::string> { "old" });
    EXPECT_EQ(titles_of(search("共同", v.vault, 15, v.db)), std::vector<std::string> { "old" });
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 1);
    pause.release();
    rebuild.join();

    EXPECT_EQ(titles_of(search("共同内容", v.vault, 15, v.db)), std::vector<std::string> { "new" });
    EXPECT_FALSE(fs::exists(v.db + ".rebuilding"));
}

// Rebuilds, updates and searches from several threads at once: writers take turns, and a
// search sees a complete index only, which here is every note.
TEST(KbConcurrency, WritersTakeTurnsAndSearchesSeeOnlyCommittedStates)
{
    TempVault v;
    constexpr int NOTES = 40;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < NOTES; ++i)
        files.push_back(v.note("n" + std::to_string(i) + ".md", "共同关键词，笔记 " + std::to_string(i)));
    rebuild_index(v.vault, v.db);

    std::atomic<bool> writers_done { false };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < 4; ++i) {
                if (rebuild_index(v.vault, v.db) != NOTES)
                    ++failures;
            }
        });
        writers.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i) {
                // A new modification time makes the update re-index the note in its transaction.
                set_mtime(
                    files[static_cast<std::size_t>(t) * 8 + static_cast<std::size_t>(i)], 1700000000 + i, t);
                const UpdateCounts counts = update_index(v.vault, v.db);
                if (counts.deleted != 0 || counts.added > NOTES)
                    ++failures;
            }
        });
    }
    std::vector<std::thread> searchers;
    std::vector<std::vector<std::size_t>> seen(2);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        searchers.emplace_back([&, t] {
            while (!writers_done) {
                seen[t].push_back(search("共同关键词", v.vault, 100, v.db).size());
                seen[t].push_back(search("笔记", v.vault, 100, v.db).size());
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    writers_done = true;
    for (std::thread& searcher : searchers)
        searcher.join();

    EXPECT_EQ(failures, 0);
    for (const auto& counts : seen) {
        for (const std::size_t count : counts)
            EXPECT_EQ(count, static_cast<std::size_t>(NOTES));
    }
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 0));
    EXPECT_EQ(search("共同关键词", v.vault, 100, v.db).size(), static_cast<std::size_t>(NOTES));
}

}  // namespace
}  // namespace quillet::kb
