/*
 * Checks the rules that decide when a donation reminder is due, mostly through tables of stored
 * JSON and expected results. Free users are prompted by send count, supporters by calendar date,
 * and a tier that is not recognised is treated as free. next_donation_prompt_state joins both
 * rules and returns the changes as updates without touching the configuration it is given. Dates
 * are passed in wherever a result depends on them, so the expectations do not move with the real
 * day. Several comparisons use dump(), which makes the order of keys part of what is expected.
 */
#include "panel/guides/donation_policy.h"

#include <climits>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

QDate day(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A supporter's profile without prompt_interval_months, so the cases built on it rely on the
// default of one month.
Json monthly(const char* last_prompted_at)
{
    return Json { { "tier", "under_10" }, { "channel", "wechat" }, { "last_prompted_at", last_prompted_at } };
}

// A value that is negative or cannot be read as a number counts as 0, so the next count is 1. A
// boolean is not a number here: true gives 1, not 2. At saturation the count is LLONG_MAX, which
// ends in 7 and so is not a multiple of ten.
TEST(DonationSendCount, AddsOneToWhateverWasStoredAndPromptsAtEveryTenth)
{
    struct Case {
        Json stored;
        long long count;
        bool due;
    };
    const Case cases[] = {
        { 9, 10, true },
        { 10, 11, false },
        { Json(), 1, false },
        { -4, 1, false },
        { "many", 1, false },
        { "19", 20, true },
        { " 19", 1, false },  // only a text of digits is a number
        { 29.9, 30, true },  // truncated, not rounded
        { -0.5, 1, false },
        { true, 1, false },
        { Json::array({ 9 }), 1, false },
        { 18446744073709551615ULL, LLONG_MAX, false },  // saturates instead of wrapping
        { 1e300, LLONG_MAX, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        const DonationSendCount next = next_donation_send_count(c.stored);
        EXPECT_EQ(next.count, c.count);
        EXPECT_EQ(next.prompt_due, c.due);
    }
}

// Anything but an object becomes a profile holding only the free tier. In an object, a bad tier is
// replaced where it stands, while a missing one is added after the existing keys; comparing dumps
// makes that difference visible.
TEST(DonationProfile, NormalisingKeepsEveryKeyAndMakesTheTierKnown)
{
    const std::pair<Json, Json> cases[] = {
        { Json(), Json { { "tier", "free" } } },
        { Json::array({ 1 }), Json { { "tier", "free" } } },
        { Json { { "tier", "gold" }, { "note", "x" } }, Json { { "tier", "free" }, { "note", "x" } } },
        { Json { { "tier", 1 } }, Json { { "tier", "free" } } },
        { Json { { "note", "x" } }, Json { { "note", "x" }, { "tier", "free" } } },
        { monthly("2024-01-01"), monthly("2024-01-01") },
    };
    for (const auto& [profile, normal] : cases) {
        SCOPED_TRACE(profile.dump());
        EXPECT_EQ(normal_donation_profile(profile).dump(), normal.dump());
    }
}

// Dates are tried in the order last_prompted_at, last_donation_at, registered_at, whatever their
// order in the profile. Intervals below 1 or unreadable count as one month, while text made of
// digits is accepted. If the target month is too short, its last day is used: 2024-01-31 plus 13
// months would be 31 February 2025 and becomes 2025-02-28.
TEST(DonationSchedule, NextPromptIsTheFirstValidDateMovedOnByTheInterval)
{
    struct Case {
        const char* name;
        Json profile;
        // Empty both for a tier that has no schedule and for a supporter without a valid date.
        // Callers must tell these apart, since such a supporter is due at once.
        std::optional<QDate> next;
    };
    const Case cases[] = {
        { "31 January of a leap year", monthly("2024-01-31"), day("2024-02-29") },
        { "31 January of another year", monthly("2023-01-31"), day("2023-02-28") },
        { "over the year's end", monthly("2023-12-15"), day("2024-01-15") },
        { "interval 0 counts as one month",
            Json { { "tier", "at_least_10" }, { "registered_at", "2024-03-31" },
                { "prompt_interval_months", 0 } },
            day("2024-04-30") },
        { "negative interval",
            Json { { "tier", "under_10" }, { "last_prompted_at", "2024-05-10" },
                { "prompt_interval_months", -3 } },
            day("2024-06-10") },
        { "interval of 13 months as text",
            Json { { "tier", "under_10" }, { "last_prompted_at", "2024-01-31" },
                { "prompt_interval_months", "13" } },
            day("2025-02-28") },
        { "unreadable interval",
            Json { { "tier", "under_10" }, { "last_prompted_at", "2024-05-10" },
                { "prompt_interval_months", "soon" } },
            day("2024-06-10") },
        { "an absurd interval stops at the last ISO day",
            Json { { "tier", "under_10" }, { "last_prompted_at", "2024-05-10" },
                { "prompt_interval_months", 1e18 } },
            day("9999-12-31") },
        { "invalid dates are skipped in order",
            Json { { "tier", "under_10" }, { "last_prompted_at", "2024-02-30" },
                { "last_donation_at", "2024-1-05" }, { "registered_at", "2024-04-02" } },
            day("2024-05-02") },
        { "the last prompt wins over the registration",
            Json { { "tier", "under_10" }, { "registered_at", "2024-01-01" },
                { "last_prompted_at", "2024-03-20" } },
            day("2024-04-20") },
        { "no valid date", Json { { "tier", "under_10" }, { "registered_at", 20240101 } }, std::nullopt },
        { "free tier", Json { { "tier", "free" }, { "last_prompted_at", "2024-01-01" } }, std::nullopt },
        { "unknown tier", Json { { "tier", "gold" }, { "last_prompted_at", "2024-01-01" } }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(donation_next_prompt_date(c.profile), c.next);
    }
}

TEST(DonationSchedule, ALeapYearSupporterIsRemindedOnTheTwentyNinthAndThenAMonthLater)
{
    // Counts 13 and 14 are not multiples of ten, so the date alone can explain the prompt below.
    Json config { { "donation_send_count", 12 }, { "donation_profile", monthly("2024-01-31") } };

    const DonationPromptState before = next_donation_prompt_state(config, day("2024-02-28"));
    EXPECT_FALSE(before.prompt);
    // Before the due date only the count is updated; the profile is left out, so its last prompt
    // date stays as it was.
    EXPECT_EQ(before.updates, (Json { { "donation_send_count", 13 } }));

    // The call above only returned its updates, so the test moves the stored count on by itself.
    config["donation_send_count"] = 13;
    const DonationPromptState due = next_donation_prompt_state(config, day("2024-02-29"));
    EXPECT_TRUE(due.prompt);
    ASSERT_TRUE(due.updates.contains("donation_profile"));
    const Json& profile = due.updates["donation_profile"];
    EXPECT_EQ(profile["last_prompted_at"], "2024-02-29");
    EXPECT_EQ(profile["prompt_interval_months"], 1);
    EXPECT_EQ(profile["channel"], "wechat");
    EXPECT_EQ(due.updates["donation_send_count"], 14);
    // The next date follows from the last prompt, not from the original day 31: 29 February leads
    // to 29 March.
    EXPECT_EQ(donation_next_prompt_date(profile), day("2024-03-29"));
}

// A supporter reaching send 50 is not prompted before the date is due, while an unrecognised tier
// is prompted at send 20 although its last prompt is dated today. The overdue supporter was due on
// 2023-07-01, six months after 2023-01-01; one prompt sets the date to today and the interval back
// to 1, so missed months do not pile up.
TEST(DonationSchedule, WhoPromptsAfterASend)
{
    const QDate today = day("2024-05-06");
    struct Case {
        const char* name;
        Json config;
        bool prompt;
        // Holds only the keys to be changed. The profile appears just where a supporter is
        // prompted; a free user's prompt changes the count alone.
        Json updates;
    };
    const Case cases[] = {
        { "no configuration at all", Json(), false, Json { { "donation_send_count", 1 } } },
        { "free user at the tenth send", Json { { "donation_send_count", 9 } }, true,
            Json { { "donation_send_count", 10 } } },
        { "unknown tier counts as free",
            Json { { "donation_send_count", 19 },
                { "donation_profile", Json { { "tier", "gold" }, { "last_prompted_at", "2024-05-06" } } } },
            true, Json { { "donation_send_count", 20 } } },
        { "supporter not yet due, at a multiple of ten",
            Json { { "donation_send_count", 49 }, { "donation_profile", monthly("2024-05-01") } }, false,
            Json { { "donation_send_count", 50 } } },
        { "supporter without any date is due and gets today",
            Json { { "donation_send_count", 3 }, { "donation_profile", Json { { "tier", "at_least_10" } } } },
            true,
            Json { { "donation_send_count", 4 },
                { "donation_profile",
                    Json { { "tier", "at_least_10" }, { "last_prompted_at", "2024-05-06" },
                        { "prompt_interval_months", 1 } } } } },
        { "supporter long overdue",
            Json { { "donation_send_count", 7 },
                { "donation_profile",
                    Json { { "tier", "under_10" }, { "last_prompted_at", "2023-01-01" },
                        { "prompt_interval_months", 6 } } } },
            true,
            Json { { "donation_send_count", 8 },
                { "donation_profile",
                    Json { { "tier", "under_10" }, { "last_prompted_at", "2024-05-06" },
                        { "prompt_interval_months", 1 } } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DonationPromptState state = next_donation_prompt_state(c.config, today);
        EXPECT_EQ(state.prompt, c.prompt);
        EXPECT_EQ(state.updates.dump(), c.updates.dump());
    }
}

// A supporter with a valid date sees the next one, and a supporter without any sees the monthly
// wording. An unrecognised tier gets the free text even when a date is stored.
TEST(DonationStatus, TheLineNamesTheTierAndWhenTheNextReminderComes)
{
    const std::pair<Json, const char*> cases[] = {
        { monthly("2024-02-15"), "已支持（10元以下） · 下次约 2024-03-15 提醒" },
        { Json { { "tier", "at_least_10" } }, "已支持（10元及以上） · 每月提醒一次" },
        { Json(), "免费使用中 · 每 10 次发送提醒一次" },
        { Json { { "tier", "gold" }, { "last_prompted_at", "2024-02-15" } },
            "免费使用中 · 每 10 次发送提醒一次" },
    };
    for (const auto& [profile, text] : cases) {
        SCOPED_TRACE(profile.dump());
        EXPECT_EQ(donation_status_text(profile), QString::fromUtf8(text));
    }
}

TEST(DonationRegistration, ReplacesTheProfileWithOneDatedToday)
{
    // An empty channel falls back to wechat. Setting last_prompted_at to the registration day puts
    // the first reminder a month later, on 2024-08-01, rather than at the next send.
    const Json update = donation_support_registration_update("at_least_10", "", day("2024-07-01"));
    EXPECT_EQ(update.dump(),
        R"({"donation_profile":{"tier":"at_least_10","channel":"wechat","registered_at":"2024-07-01",)"
        R"("last_donation_at":"2024-07-01","last_prompted_at":"2024-07-01","prompt_interval_months":1}})");
    EXPECT_EQ(donation_support_registration_update(
                  "under_10", "alipay", day("2024-07-01"))["donation_profile"]["channel"],
        "alipay");
    // The free tier is valid in a stored profile but cannot be registered as support, so it is
    // refused like an unknown or empty one.
    for (const char* tier : { "free", "gold", "" }) {
        SCOPED_TRACE(tier);
        EXPECT_THROW(donation_support_registration_update(tier), std::invalid_argument);
    }
}

}  // namespace
}  // namespace quillet::panel
