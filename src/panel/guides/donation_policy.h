// When the donation reminder is due: the send counter, the supporter's profile and its monthly
// schedule, the window's status line. Pure functions over configuration values; no I/O.
#pragma once

#include <optional>
#include <string_view>

#include <QDate>
#include <QString>

#include "common/clock.h"
#include "common/json.h"

namespace quillet::panel {

inline constexpr int DONATION_PROMPT_INTERVAL = 10;  // sends between prompts of the free tier
inline constexpr int DONATION_MONTHLY_INTERVAL_MONTHS = 1;
inline constexpr std::string_view DONATION_QR_RELATIVE_PATH = "assets/donation-wechat.jpg";

inline constexpr std::string_view DONATION_TIER_FREE = "free";
inline constexpr std::string_view DONATION_TIER_UNDER_10 = "under_10";
inline constexpr std::string_view DONATION_TIER_AT_LEAST_10 = "at_least_10";

struct DonationSendCount {
    long long count = 0;
    bool prompt_due = false;  // the free tier's reminder: every DONATION_PROMPT_INTERVAL sends
};

struct DonationPromptState {
    Json updates;  // configuration keys to store: always "donation_send_count"
    bool prompt = false;
};

// The stored count (of any JSON type) plus one; unreadable and negative counts start from 0.
DonationSendCount next_donation_send_count(const Json& stored);

// A profile that is always an object with a known "tier"; other keys are kept.
Json normal_donation_profile(const Json& profile);

// "免费使用中" for any tier other than the two monthly ones.
QString donation_tier_label(const Json& tier);

// The day of the next monthly prompt of a supporter; none for the free tier or without a date.
std::optional<QDate> donation_next_prompt_date(const Json& profile);

// What to store after a successful send, and whether to open the donation window.
// `config` may be null.
DonationPromptState next_donation_prompt_state(const Json& config, QDate today = clock::now().date());

QString donation_status_text(const Json& profile);

// {"donation_profile": …} registering a contribution made today. `tier` must be a monthly tier
// (std::invalid_argument otherwise); an empty channel is "wechat".
Json donation_support_registration_update(
    std::string_view tier, std::string_view channel = {}, QDate today = clock::now().date());

}  // namespace quillet::panel
