/*
 * Checks how the configuration is loaded, merged with the defaults and saved. Loading lays the
 * stored keys over the defaults and does not fail on a missing, damaged or unreadable file; it
 * gives the defaults instead and leaves the disk as it is. Saving changes the given keys, keeps
 * the others in their order and first moves a damaged file to a backup name. The tests therefore
 * compare key order and exact bytes, not just values.
 */
#include "common/config.h"

#include <iterator>
#include <regex>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "support/temp_home.h"

namespace quillet::config {
namespace {

using quillet::testing::fixture;
using quillet::testing::slurp;
using quillet::testing::TempHome;

// Lists the keys in the order the object iterates them, so that comparing two lists also compares
// their order.
std::vector<std::string> keys_of(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// The order counts: the tests compare it with keys_of, and in a loaded object these keys come
// before those the defaults do not know.
const std::vector<std::string> DEFAULT_KEYS { "kb_enabled", "kb_vault_path", "kb_mode", "kb_scope", "density",
    "donation_send_count", "donation_profile" };

TEST(ConfigStore, MissingFileGivesTheSevenDefaultsAndFirstSaveCreatesIt)
{
    TempHome home;
    const auto file = home.root() / "deeper" / "config.json";
    const Json loaded = load_config(file);
    EXPECT_EQ(keys_of(loaded), DEFAULT_KEYS);
    EXPECT_EQ(loaded, defaults());
    // Loading must not create the file; the save below does, together with its missing parent
    // folder.
    EXPECT_FALSE(std::filesystem::exists(file));

    save_config({ { "draft_text", "您好，稍等" } }, file);
    EXPECT_EQ(slurp(file), slurp(fixture("config/defaults_then_draft.json")));
}

TEST(ConfigStore, StoredKeysWinAndUnknownKeysFollowTheDefaultsInFileOrder)
{
    TempHome home;
    const auto file = home.write("config.json", slurp(fixture("config/compact_with_unknown_key.json")));
    const Json loaded = load_config(file);
    EXPECT_EQ(loaded["density"], "compact");
    EXPECT_EQ(loaded["kb_scope"], "售后");
    auto expected_keys = DEFAULT_KEYS;
    // density and kb_scope are stored in the file too, yet keep their places among the defaults.
    // Keys without a default are appended in file order.
    expected_keys.insert(expected_keys.end(), { "theme", "draft_text" });
    EXPECT_EQ(keys_of(loaded), expected_keys);
}

TEST(ConfigStore, SavingOneKeyKeepsEveryStoredKeyInOrder)
{
    TempHome home;
    const auto file = home.write("config.json", slurp(fixture("config/compact_with_unknown_key.json")));
    save_config({ { "donation_send_count", 3 } }, file);
    EXPECT_EQ(slurp(file), slurp(fixture("config/compact_with_unknown_key.saved.json")));
    EXPECT_EQ(load_config(file)["draft_text"], "未发送的草稿");
}

TEST(ConfigStore, DamagedFilesGiveDefaultsAndAreSetAsideBeforeTheyAreWrittenOver)
{
    // Some of these are not valid JSON, others are valid but hold no object at the top. In the
    // nested case the 64 arrays sit inside the outer object, which makes 65 levels, one more than
    // the parser takes.
    const std::string cases[] = {
        "",
        "[1, 2, 3]",
        "{\"density\": \"compact\"",  // truncated
        "{\"kb_vault_path\": \"/home/a/vault\",, \"kb_mode\": \"local\"}",  // one typo
        "{\"density\": \"\xFF\xFE\"}",  // not UTF-8
        "{\"kb_mode\": \"local\", \"x\": 1e400}",  // a number beyond a double
        "\"just a string\"",
        std::string("{\"a\":\0}", 7),
        // nested past the bound, and deep enough to crash a recursive walk
        "{\"density\": \"compact\", \"x\": " + std::string(64, '[') + std::string(64, ']') + "}",
        "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        TempHome home;
        const auto file = home.write("config.json", bytes);
        EXPECT_EQ(load_config(file), defaults());
        // Loading alone leaves the damaged bytes in place; the save that follows is what moves
        // them away.
        EXPECT_EQ(slurp(file), bytes);
        save_config({ { "density", "compact" } }, file);
        EXPECT_EQ(load_config(file)["density"], "compact");

        std::vector<std::filesystem::path> backups;
        for (const auto& entry : std::filesystem::directory_iterator(home.root()))
            if (entry.path() != file)
                backups.push_back(entry.path());
        // Exactly one other entry may exist, which also shows that no temporary file stayed
        // behind.
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_TRUE(
            std::regex_match(backups[0].filename().string(), std::regex(R"(config\.json\.corrupt\.\d{10})")))
            << backups[0];
        // The backup must hold the damaged bytes unchanged, so that the user can still recover
        // settings from them by hand.
        EXPECT_EQ(slurp(backups[0]), bytes);
        save_config({ { "density", "comfortable" } }, file);  // a sound file is not set aside again
        // Two entries are the configuration and the one backup from the first save.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.root()), {}), 2);
    }
}

TEST(ConfigStore, SetAsideTakesOnlyADamagedFile)
{
    TempHome home;
    // An empty path means that nothing was moved, be it because the file is missing or because it
    // is sound.
    EXPECT_EQ(set_aside_damaged(home.root() / "config.json"), std::filesystem::path());
    const auto sound = home.write("config.json", "{\"density\": \"compact\"}");
    EXPECT_EQ(set_aside_damaged(sound), std::filesystem::path());
    EXPECT_EQ(load_config(sound)["density"], "compact");

    const auto damaged = home.write("config.json", "{\"density\": ");
    const auto backup = set_aside_damaged(damaged);
    EXPECT_EQ(backup.parent_path(), home.root());
    // The damaged file is moved, not copied, so its old name is free afterwards.
    EXPECT_FALSE(std::filesystem::exists(damaged));
    EXPECT_EQ(slurp(backup), "{\"density\": ");
}

TEST(ConfigStore, UnreadableFileGivesDefaults)
{
    TempHome home;
    std::filesystem::create_directory(home.root() / "config.json");  // a folder cannot be read as a file
    EXPECT_EQ(load_config(home.root() / "config.json"), defaults());
    // Loading falls back to the defaults, but a save that cannot take effect has to tell the
    // caller.
    EXPECT_THROW(save_config({ { "density", "compact" } }, home.root() / "config.json"), IoError);
}

TEST(ConfigStore, LargeFileLoadsWhole)
{
    TempHome home;
    const std::string big(10 * 1024 * 1024, 'x');
    const auto file = home.write("config.json", "{\"draft_text\": \"" + big + "\"}");
    EXPECT_EQ(load_config(file)["draft_text"].get<std::string>().size(), big.size());
}

TEST(ConfigStore, DefaultLocationFollowsThePaths)
{
    TempHome home;
    // Without a path argument both calls use the current data folder, which here is the temporary
    // home.
    save_config({ { "kb_scope", "全部" } });
    EXPECT_TRUE(std::filesystem::exists(home.root() / "config.json"));
    EXPECT_EQ(load_config()["kb_scope"], "全部");
}

}  // namespace
}  // namespace quillet::config
