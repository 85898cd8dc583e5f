#include "panel/guides/donation_store.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/paths.h"
#include "panel/shell/settings.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

using quillet::testing::TempHome;

const QDate TODAY(2024, 7, 1);

// A folder where config.json should be: every save fails.
void break_config_file()
{
    std::filesystem::create_directories(paths::config_file());
}

TEST(DonationStore, ACountedSendReachesMemoryAndFileAndKeepsOtherStoredKeys)
{
    TempHome home;
    home.write("config.json", R"({"draft_text": "草稿", "donation_send_count": 9})");
    Settings settings;

    EXPECT_TRUE(count_donation_send(settings, TODAY));
    EXPECT_EQ(settings.values()["donation_send_count"], 10);
    const Json stored = config::load_config();
    EXPECT_EQ(stored["donation_send_count"], 10);
    EXPECT_EQ(stored["draft_text"], "草稿");

    EXPECT_FALSE(count_donation_send(settings, TODAY));
    EXPECT_EQ(config::load_config()["donation_send_count"], 11);
}

TEST(DonationStore, AFailedWriteOfTheCountIsIgnoredButMemoryMovesOn)
{
    TempHome home;
    break_config_file();
    Json config = config::defaults();
    config["donation_send_count"] = 9;
    config["donation_profile"] = Json { { "tier", "under_10" } };
    Settings settings(config);

    EXPECT_TRUE(count_donation_send(settings, TODAY));
    EXPECT_EQ(settings.values()["donation_send_count"], 10);
    EXPECT_EQ(settings.values()["donation_profile"]["last_prompted_at"], "2024-07-01");
}

TEST(DonationStore, ARegistrationReportsWhetherItWasStoredAndAlwaysReachesMemory)
{
    for (const bool writable : { true, false }) {
        SCOPED_TRACE(writable);
        TempHome home;
        if (!writable)
            break_config_file();
        Json config = config::defaults();
        config["draft_text"] = "草稿";
        Settings settings(config);

        EXPECT_EQ(save_donation_support(settings, "at_least_10", "wechat", TODAY), writable);
        EXPECT_EQ(settings.values()["donation_profile"]["tier"], "at_least_10");
        EXPECT_EQ(settings.values()["draft_text"], "草稿");
        EXPECT_EQ(config::load_config()["donation_profile"],
            writable ? settings.values()["donation_profile"] : Json());
    }
}

}  // namespace
}  // namespace quillet::panel
