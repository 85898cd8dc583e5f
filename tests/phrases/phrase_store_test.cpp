/*
 * Checks how the phrase library is loaded and saved, above all that a damaged file is never lost.
 * A load takes the library's path and that of a seed file to fall back on; many tests pass one
 * path for both, which leaves only the built-in defaults. What went wrong is told through
 * damaged_file_marker(), state shared by all loads and set anew by each, so it has to be read
 * before the next load.
 */
#include "phrases/phrase_store.h"

#include <regex>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "support/temp_home.h"

namespace quillet::phrases {
namespace {

using quillet::testing::fixture;
using quillet::testing::slurp;
using quillet::testing::TempHome;

namespace fs = std::filesystem;

// The order of a directory listing is not defined, so callers may rely on a backup's place only
// after checking that there is just one.
std::vector<fs::path> backups_in(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt.") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

TEST(PhraseStore, EveryPhraseKeepsItsStoredShapeThroughLoadAndSave)
{
    TempHome home;
    // The comparison is byte for byte, so the fixture must be laid out just as the saver writes,
    // with the same indentation and order of keys.
    const std::string original = slurp(fixture("phrases/mixed_shapes.json"));
    const auto file = home.write("phrases.json", original);
    const Library lib = load_phrases(file, file);
    EXPECT_TRUE(damaged_file_marker().empty());
    EXPECT_TRUE(lib["问候语"][0].is_string());
    EXPECT_TRUE(lib["问候语"][1].is_array());
    save_phrases(lib, file);
    EXPECT_EQ(slurp(file), original);
}

TEST(PhraseStore, MissingFileGivesFreshDefaultsAndWritesNothing)
{
    TempHome home;
    const auto file = home.root() / "phrases.json";
    Library first = load_phrases(file, file);
    EXPECT_TRUE(damaged_file_marker().empty());
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(first.size(), 3u);
    // Groups keep the order they were written in, which the iterator checks here depend on.
    EXPECT_EQ(first.begin().key(), "问候语");
    EXPECT_EQ((++first.begin()).key(), "常用回复");
    EXPECT_EQ(first["常用回复"].size(), 4u);
    first["问候语"].clear();
    EXPECT_EQ(load_phrases(file, file)["问候语"].size(), 3u);  // each fallback is its own copy
}

TEST(PhraseStore, DamagedFileIsBackedUpByteForByteAndLeftInPlace)
{
    // An empty file counts as damaged, not as missing. The text with a zero byte needs its
    // explicit length, or it would end after the brace.
    const std::string cases[] = {
        "",
        "{\"问候语\": [\"你好\"",  // truncated
        "[\"一\", \"二\"]",  // an array, not an object
        "{\"a\": [\"\xC3\x28\"]}",  // not UTF-8
        std::string("{\0}", 3),
        "{\"问候语\": [\"你好\"], \"x\": 1e400}",  // a number beyond a double
        // nested past the bound: a phrase that is 64 lists deep, and one deep enough to crash
        // anything that walks it recursively
        "{\"问候语\": " + std::string(64, '[') + std::string(64, ']') + "}",
        "{\"问候语\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        // A new home for each case, so that exactly one backup can be expected.
        TempHome home;
        const auto file = home.write("phrases.json", bytes);
        const auto before = std::chrono::system_clock::now();
        const Library lib = load_phrases(file, file);
        EXPECT_EQ(lib, default_phrases());
        EXPECT_EQ(slurp(file), bytes);

        const auto backups = backups_in(home.root());
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(damaged_file_marker(), backups[0]);
        const std::string name = backups[0].filename().string();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(phrases\.json\.corrupt\.(\d{10}))")));
        const long long stamp = std::stoll(m[1]);
        // The clock is read before the load and the stamp holds whole seconds, so the two may
        // differ a little; hence the tolerance of 2.
        const long long now
            = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
        EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(now), 2.0);
        EXPECT_EQ(slurp(backups[0]), bytes);
        // The backup keeps the original's modification time, so the time of the damage is only in
        // its name.
        EXPECT_EQ(fs::last_write_time(backups[0]), fs::last_write_time(file));
    }
}

TEST(PhraseStore, DamagedFileFallsBackToTheSeedFileWhenThereIsOne)
{
    TempHome home;
    const auto file = home.write("support/phrases.json", "not json");
    const auto seed = home.write("phrases.json", "{\"种子\": [\"来自安装包\"]}");
    const Library lib = load_phrases(file, seed);
    // The seed replaces the content, but the marker stays set: a good fallback does not hide the
    // damage.
    EXPECT_EQ(lib, Library::parse("{\"种子\": [\"来自安装包\"]}"));
    EXPECT_FALSE(damaged_file_marker().empty());
}

TEST(PhraseStore, BrokenSeedFileIsSkippedSilently)
{
    TempHome home;
    // Valid JSON, but a list where an object is needed. The library file itself is missing, which
    // is no damage, so neither a marker nor a backup may appear.
    const auto seed = home.write("phrases.json", "[]");
    EXPECT_EQ(load_phrases(home.root() / "support" / "phrases.json", seed), default_phrases());
    EXPECT_TRUE(damaged_file_marker().empty());
    EXPECT_EQ(backups_in(home.root()).size(), 0u);
}

TEST(PhraseStore, BackupThatCannotBeMadeMarksThePhraseFileItself)
{
    TempHome home;
    const auto file = home.root() / "phrases.json";
    fs::create_directory(file);  // exists, cannot be read, cannot be copied as a file
    EXPECT_EQ(load_phrases(file, file), default_phrases());
    // With no backup to name, the marker names the file itself, so it is still not empty and the
    // damage is still reported.
    EXPECT_EQ(damaged_file_marker(), file);
}

TEST(PhraseStore, NextLoadClearsTheMarker)
{
    TempHome home;
    const auto file = home.write("phrases.json", "{");
    load_phrases(file, file);
    ASSERT_FALSE(damaged_file_marker().empty());
    // The file has to be valid again first; loading the damaged one once more would set the marker
    // again.
    save_phrases(default_phrases(), file);
    load_phrases(file, file);
    EXPECT_TRUE(damaged_file_marker().empty());
}

TEST(PhraseStore, FailedSaveRaisesAndKeepsTheOldFile)
{
    TempHome home;
    const auto file = home.write("phrases.json", "{\"旧\": []}");
    // The save writes to this name before it replaces the library. A folder in its place makes
    // that first step fail, while the old file is still untouched.
    fs::create_directory(home.root() / "phrases.json.tmp");
    EXPECT_THROW(save_phrases(default_phrases(), file), IoError);
    EXPECT_EQ(slurp(file), "{\"旧\": []}");
}

TEST(PhraseStore, DefaultLocationsComeFromThePaths)
{
    TempHome home;
    // Without path arguments both calls use the default locations, which TempHome has moved into
    // its own folder.
    save_phrases(Library::parse("{\"组\": [\"一\"]}"));
    EXPECT_TRUE(fs::exists(home.root() / "phrases.json"));
    EXPECT_EQ(load_phrases()["组"][0], "一");
}

}  // namespace
}  // namespace quillet::phrases
