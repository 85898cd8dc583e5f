#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kb/kb_search.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

using testing::set_mtime;
using testing::TempVault;

// Rebuilds, updates and searches from several threads at once: writers take turns, and a
// search sees a committed state only, which here is either the emptied tables of a running
// rebuild or every note.
TEST(KbConcurrency, WritersTakeTurnsAndSearchesSeeOnlyCommittedStates)
{
    TempVault v;
    constexpr int NOTES = 40;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < NOTES; ++i)
        files.push_back(v.note("n" + std::to_string(i) + ".md", "共同关键词，笔记 " + std::to_string(i)));
    rebuild_index(v.vault, v.db);

    std::atomic<bool> writers_done{false};
    std::atomic<int> failures{0};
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
                set_mtime(files[static_cast<std::size_t>(t * 8 + i)], 1700000000 + i, t);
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
            EXPECT_TRUE(count == 0 || count == NOTES) << count;
    }
    EXPECT_EQ(update_index(v.vault, v.db), (UpdateCounts{0, 0}));
    EXPECT_EQ(search("共同关键词", v.vault, 100, v.db).size(), static_cast<std::size_t>(NOTES));
}

}  // namespace
}  // namespace quillet::kb
