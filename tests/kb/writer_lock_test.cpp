// Two processes writing one index: an update waits for a rebuild that another process runs,
// however long that takes, instead of giving up at SQLite's busy timeout.
#include <atomic>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/json.h"
#include "kb/search/kb_search.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

using testing::TempVault;

// True while another connection holds the database's write lock.
bool write_locked(const std::string& db_path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const bool busy = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
    if (!busy)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return busy;
}

// True when some process is blocked waiting for a whole-file lock on `path` ("->" in /proc/locks).
bool someone_waits_for_lock(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    }
    return false;
}

TEST(WriterLock, UpdateWaitsForARebuildThatAnotherProcessHoldsStopped)
{
    TempVault v;
    constexpr int NOTES = 3000;
    for (int i = 0; i < NOTES; ++i)
        v.note("n/" + std::to_string(i) + ".md", "第" + std::to_string(i) + "条内容，说明退款与发货的规则。");
    rebuild_index(v.vault, v.db);
    v.note("new.md", "新加的笔记");

    QProcess child;
    child.start(QStringLiteral(QUILLET_KB_TOOL),
        { QStringLiteral("rebuild"), QString::fromStdString(v.vault), QStringLiteral("--db"),
            QString::fromStdString(v.db) });
    ASSERT_TRUE(child.waitForStarted());
    const auto pid = static_cast<pid_t>(child.processId());
    // Stops the child while it provably holds the database's write lock, so that it holds the
    // lock for as long as this test wants, far beyond any busy timeout.
    bool caught = false;
    while (!caught && child.state() != QProcess::NotRunning) {
        if (!write_locked(v.db))
            continue;
        ::kill(pid, SIGSTOP);
        caught = write_locked(v.db);
        if (!caught)
            ::kill(pid, SIGCONT);
    }
    ASSERT_TRUE(caught) << "the rebuild ended before it could be caught";

    std::atomic<bool> update_ended = false;
    std::string error;
    UpdateCounts counts;
    std::thread update([&] {
        try {
            counts = update_index(v.vault, v.db);
        } catch (const std::exception& e) {
            error = e.what();
        }
        update_ended = true;
    });
    while (!update_ended && !someone_waits_for_lock(v.db + ".lock"))
        std::this_thread::yield();
    ::kill(pid, SIGCONT);
    update.join();
    ASSERT_TRUE(child.waitForFinished(60000));

    EXPECT_EQ(error, "");
    EXPECT_EQ(counts, UpdateCounts {}) << "the other process's rebuild indexed every note";
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(Json::parse(child.readAllStandardOutput().toStdString())["visited"], NOTES + 1);
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), NOTES + 1);
}

}  // namespace
}  // namespace quillet::kb
