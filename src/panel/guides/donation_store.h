// The donation reminder's writes: the send counter after each successful send and a registered
// contribution, copied into the panel's settings and merged into config.json.
#pragma once

#include <string_view>

#include <QDate>

#include "common/clock.h"

namespace quillet::panel {

class Settings;

// How long after the send's outcome the donation window opens when the reminder is due.
inline constexpr int DONATION_PROMPT_DELAY_MS = 450;

// Counts a successful send in `settings` and in config.json (a failed write is ignored); true
// when the donation window is due now.
bool count_donation_send(Settings& settings, QDate today = clock::now().date());

// Registers a contribution of the monthly `tier` made today in `settings` and in config.json;
// false when the file could not be written (`settings` holds the new profile regardless).
bool save_donation_support(Settings& settings, std::string_view tier, std::string_view channel = "wechat",
    QDate today = clock::now().date());

}  // namespace quillet::panel
