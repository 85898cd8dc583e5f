/*
 * Checks how the settings are read from config.json, saved to it and reloaded. Each test makes its
 * TempHome before the Settings object, so that the object loads the test's own file.
 */
#include "panel/shell/settings.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/paths.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

using quillet::testing::TempHome;

TEST(Settings, KeysOfTheWrongTypeReadAsTheirDefaults)
{
    TempHome home;
    // Each value has a type its key does not accept. Nothing is converted: "yes" does not switch
    // kb_enabled on, and the number 3 does not become a density.
    home.write("config.json",
        R"({"density": 3, "draft_text": ["x"], "kb_enabled": "yes", "kb_vault_path": 1, "kb_mode": null})");
    const Settings settings;

    EXPECT_EQ(settings.density(), QStringLiteral("comfortable"));
    EXPECT_EQ(settings.draft_text(), QString());
    const runner::AIReplyConfig reply = settings.reply_config();
    EXPECT_FALSE(reply.kb_enabled);
    EXPECT_EQ(reply.kb_vault_path, "");
    EXPECT_EQ(reply.kb_mode, "none");
    // This key is absent from the file and reads as a null Json.
    EXPECT_EQ(settings.donation_profile(), Json());
}

TEST(Settings, ASaveOfSomeKeysReachesMemoryAlwaysAndTheFileWhenItCan)
{
    for (const bool writable : { true, false }) {
        SCOPED_TRACE(writable);
        TempHome home;
        home.write("config.json", R"({"draft_text": "草稿", "other": 1})");
        // Loaded while the file is still readable; only the later write meets the folder.
        Settings settings;
        if (!writable) {
            // A folder where config.json should be: every write fails.
            std::filesystem::remove(paths::config_file());
            std::filesystem::create_directories(paths::config_file());
        }

        QString error;
        EXPECT_EQ(settings.save(Json { { "kb_scope", "售后" } }, &error), writable);
        EXPECT_EQ(error.isEmpty(), writable);
        // Holds in both rounds: a failed write is reported but does not undo the value in memory.
        EXPECT_EQ(settings.kb_scope(), "售后");
        if (writable) {
            const Json stored = config::load_config();
            EXPECT_EQ(stored["kb_scope"], "售后");
            // The save named only kb_scope, so the keys already in the file must survive it.
            EXPECT_EQ(stored["draft_text"], "草稿");
            EXPECT_EQ(stored["other"], 1);
        }
    }
}

TEST(Settings, AReloadTakesTheFileButKeepsTheDensityOfThisRun)
{
    TempHome home;
    Settings settings;
    settings.set_density(QStringLiteral("compact"));
    // Written past the Settings object, which learns of the change only through reload().
    config::save_config(Json { { "kb_mode", "cloud" } });

    settings.reload();
    EXPECT_EQ(settings.values()["kb_mode"], "cloud");
    EXPECT_EQ(settings.density(), QStringLiteral("compact"));
}

}  // namespace
}  // namespace quillet::panel
