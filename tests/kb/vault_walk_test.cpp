#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kb/index/vault_walk.h"
#include "kb/notes/note_file.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using testing::set_mtime;
using testing::TempVault;

// What the walk tells of one note, and what reading it through the walk's folder gives.
struct SeenNote {
    std::string path;  // inside the vault
    std::optional<double> mtime;
    std::optional<std::string> text;

    bool operator==(const SeenNote&) const = default;
};

void PrintTo(const SeenNote& note, std::ostream* out)
{
    *out << note.path << " @" << (note.mtime ? std::to_string(*note.mtime) : "-") << " "
         << note.text.value_or("(unreadable)");
}

// A vault whose folders and notes, on every level, have names that sort close to each other
// around the "/" a folder adds: "-" and "." before it, "0" after it, capitals before small
// letters, Chinese after both. Every note holds its own path and has a time of its own.
class TangledVault {
public:
    TangledVault()
    {
        fill("", 3);
        // A chain far deeper than the others, with a note on every level.
        std::string chain;
        for (int depth = 0; depth < 60; ++depth) {
            chain += "deep/";
            add_note(chain + "n.md");
        }
        // Links: one to a folder of the vault (not descended into), one to a note inside (a
        // note), one to a file outside (left out), one broken (a note that cannot be read).
        const fs::path root(v.vault);
        fs::create_directory_symlink(root / "n", root / "n/link");
        fs::create_symlink(root / "n0/n.md", root / "n/inside.md");
        expected.push_back({ "n/inside.md", expected_mtime("n0/n.md"), "n0/n.md" });
        fs::create_symlink(v.home.write("outside.md", "外部"), root / "n-/outside.md");
        fs::create_symlink(root / "missing.md", root / "n0/broken.md");
        expected.push_back({ "n0/broken.md", std::nullopt, std::nullopt });
        std::sort(expected.begin(), expected.end(), [](const SeenNote& a, const SeenNote& b) {
            return a.path < b.path;  // std::string compares bytes as unsigned, as the paths sort
        });
    }

    std::vector<SeenNote> walk() const
    {
        const std::string real = fs::canonical(v.vault).string();
        std::vector<SeenNote> seen;
        walk_vault(real, [&](const VaultNote& note) {
            const std::optional<NoteFile> file = read_note(note);
            seen.push_back({ note.path.substr(real.size() + 1), note.mtime,
                file ? std::optional(file->bytes) : std::nullopt });
        });
        return seen;
    }

    TempVault v;
    std::vector<SeenNote> expected;  // in the order of their paths

private:
    void fill(const std::string& folder, int levels)
    {
        for (const char* name : { "n.md", "n-.md", "n0.md", "N.md", ".md", "中.md" })
            add_note(folder + name);
        if (levels == 0)
            return;
        for (const char* name : { "n", "n-", "n0", "N", "中" })
            fill(folder + name + "/", levels - 1);
    }

    void add_note(const std::string& path)
    {
        const long seconds = 1600000000 + static_cast<long>(expected.size());
        set_mtime(v.note(path, path), seconds, 0);
        expected.push_back({ path, static_cast<double>(seconds), path });
    }

    double expected_mtime(const std::string& path) const
    {
        for (const SeenNote& note : expected) {
            if (note.path == path)
                return *note.mtime;
        }
        ADD_FAILURE() << path << " was never written";
        return 0;
    }
};

std::size_t open_descriptors()
{
    const fs::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

TEST(VaultWalk, DeepAndWideTreeComesInThePlainOrderOfPathsWithTimesAndReadableThroughItsFolder)
{
    const TangledVault vault;
    EXPECT_EQ(vault.walk(), vault.expected);
}

TEST(VaultWalk, ExceptionFromTheCallbackStopsTheWalkAndLeavesNothingOpen)
{
    struct Stop { };
    const TangledVault vault;
    const std::size_t before = open_descriptors();
    for (const std::size_t stop_at :
        { std::size_t { 1 }, vault.expected.size() / 2, vault.expected.size() }) {
        SCOPED_TRACE(stop_at);
        std::size_t seen = 0;
        EXPECT_THROW(walk_vault(vault.v.vault,
                         [&](const VaultNote&) {
                             if (++seen == stop_at)
                                 throw Stop {};
                         }),
            Stop);
        EXPECT_EQ(seen, stop_at);
        EXPECT_EQ(open_descriptors(), before);
    }
    EXPECT_EQ(vault.walk(), vault.expected) << "a walk after the stopped ones finds everything";
}

}  // namespace
}  // namespace quillet::kb
