// Shared pieces of the knowledge-base tests: a temporary vault with its own index file, and a
// runner for the command-line tools as real child processes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kb/search/kb_search.h"
#include "kb/search/search_result.h"
#include "support/temp_home.h"

namespace quillet::kb {

// For readable failures of the tests that compare counts.
void PrintTo(const UpdateCounts& counts, std::ostream* out);
// What an update is expected to report, with no index set aside.
UpdateCounts counts(std::int64_t added, std::int64_t deleted, std::int64_t skipped = 0);

}  // namespace quillet::kb

namespace quillet::kb::testing {

// A vault folder and an index database inside one temporary folder.
struct TempVault {
    quillet::testing::TempHome home;
    std::string vault = (home.root() / "vault").string();
    std::string db = (home.root() / "kb_index.db").string();

    TempVault();
    // Removes the vault itself: names that are not UTF-8 defeat the temporary folder's cleanup.
    ~TempVault();
    // Writes a note (any file) at `relative` inside the vault.
    std::filesystem::path note(const std::string& relative, const std::string& text) const;
};

// Sets a file's modification time to exactly seconds + nanoseconds.
void set_mtime(const std::filesystem::path& file, long seconds, long nanoseconds);

std::vector<std::string> titles_of(const std::vector<SearchResult>& hits);

struct ToolRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end with extra environment variables ("NAME=value").
ToolRun run_tool(const std::string& program, const std::vector<std::string>& args,
    const std::vector<std::string>& env = {});

}  // namespace quillet::kb::testing
