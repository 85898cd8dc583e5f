// The vault deleted while it is being indexed: the rebuild or update fails with an error that
// names the vault instead of reporting the notes it saw as an index, nothing crashes, and once
// the vault is back the next update indexes it again.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kb/index/sqlite_db.h"
#include "kb/search/kb_search.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using testing::TempVault;

void pause()
{
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void expect_indexed_again_once_back(const TempVault& v)
{
    EXPECT_THROW(update_index(v.vault, v.db), std::invalid_argument);
    fs::create_directories(v.vault);
    v.note("back.md", "退货");
    EXPECT_EQ(update_index(v.vault, v.db).added, 1);
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 1);
}

TEST(KbVaultGone, AVaultDeletedAfterTheRebuildStartedFailsItWithTheVaultsName)
{
    TempVault v;
    v.note("a.md", "退货流程");
    v.note("sub/b.md", "运费说明");
    rebuild_index(v.vault, v.db);

    // Another writer holds the database, so that the rebuild waits after its start, when the
    // vault has been checked and the sentinel is down.
    Database other(v.db, false);
    other.exec("BEGIN IMMEDIATE");
    std::string error;
    std::thread rebuild([&] {
        try {
            rebuild_index(v.vault, v.db);
        } catch (const std::invalid_argument& e) {
            error = e.what();
        }
    });
    while (!fs::exists(v.db + ".rebuilding"))
        pause();
    fs::remove_all(v.vault);
    other.exec("ROLLBACK");
    rebuild.join();

    EXPECT_EQ(error, "vault_path 不存在或不是目录: " + v.vault);
    EXPECT_TRUE(fs::exists(v.db + ".rebuilding"));
    expect_indexed_again_once_back(v);
}

TEST(KbVaultGone, DeletingTheVaultDuringAWalkGivesAnErrorNamingItOrAFinishedRun)
{
    struct Case {
        const char* name;
        std::function<void(const TempVault&)> prepare;  // before the notes are written
        std::function<void(const TempVault&)> index;
    };
    const Case cases[] = {
        { "rebuild", [](const TempVault&) {}, [](const TempVault& v) { rebuild_index(v.vault, v.db); } },
        { "update",
            [](const TempVault& v) {
                rebuild_index(v.vault, v.db);
                // The connections keep the emptied log; without it, its return marks the update's start.
                fs::remove(v.db + "-wal");
                fs::remove(v.db + "-shm");
            },
            [](const TempVault& v) { update_index(v.vault, v.db); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempVault v;
        c.prepare(v);
        for (int i = 0; i < 3000; ++i)
            v.note("n" + std::to_string(i % 30) + "/" + std::to_string(i) + ".md",
                "---\ntitle: 笔记" + std::to_string(i) + "\n---\n第" + std::to_string(i) + "条内容。");
        std::atomic<bool> indexing_ended = false;
        std::thread deleter([&] {
            // Starts once the indexer is under way: the sentinel of a rebuild, the write-ahead
            // log of an update's transaction.
            while (!indexing_ended && !fs::exists(v.db + ".rebuilding") && !fs::exists(v.db + "-wal"))
                pause();
            fs::remove_all(v.vault);
        });
        std::string error;
        try {
            c.index(v);
        } catch (const std::exception& e) {
            error = e.what();
        }
        indexing_ended = true;
        deleter.join();

        if (!error.empty()) {
            EXPECT_NE(error.find(v.vault), std::string::npos) << error;
        }
        expect_indexed_again_once_back(v);
    }
}

}  // namespace
}  // namespace quillet::kb
