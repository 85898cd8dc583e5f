/*
 * Works out from stored configuration values when a donation reminder is due and what should be
 * written back. A send enters through next_donation_prompt_state, which advances the counter and
 * then, for a monthly tier, lets the date schedule replace the counter's answer. Stored values may
 * have any JSON type, so they pass through tolerant readers that fall back to a default. Nothing
 * is saved here: the caller gets the keys to store.
 */
#include "panel/guides/donation_policy.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quillet::panel {

namespace {

constexpr std::string_view DEFAULT_CHANNEL = "wechat";
// Dates past this year have no ISO form; a far-off prompt is simply held at its last day.
constexpr int LAST_YEAR = 9999;

// Returns a reference into `object`, or to one shared null when the key is missing, so `object`
// must outlive the result.
const Json& member(const Json& object, std::string_view key)
{
    static const Json absent;
    if (!object.is_object())
        return absent;
    const auto it = object.find(key);
    return it == object.end() ? absent : *it;
}

bool is_tier(const Json& tier, std::string_view name)
{
    return tier.is_string() && tier.get_ref<const std::string&>() == name;
}

bool is_monthly_tier(const Json& tier)
{
    return is_tier(tier, DONATION_TIER_UNDER_10) || is_tier(tier, DONATION_TIER_AT_LEAST_10);
}

// A stored number as the user may have edited it: fractions truncated toward zero, a text of
// decimal digits read as its number; magnitudes beyond 64 bits saturate.
std::optional<long long> read_whole_number(const Json& value)
{
    // This test comes first because is_number_integer also accepts unsigned values, and one above
    // LLONG_MAX would turn negative in the plain conversion.
    if (value.is_number_unsigned())
        return static_cast<long long>(std::min<std::uint64_t>(value.get<std::uint64_t>(), LLONG_MAX));
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double whole = std::trunc(value.get<double>());
        if (!std::isfinite(whole))
            return std::nullopt;
        // A double holds 2^63 exactly but not LLONG_MAX, hence >= at the top. At the bottom -2^63
        // itself still fits, so just the values below it saturate.
        constexpr double LIMIT = 9223372036854775808.0;  // 2^63
        if (whole >= LIMIT)
            return LLONG_MAX;
        if (whole < -LIMIT)
            return LLONG_MIN;
        return static_cast<long long>(whole);
    }
    if (!value.is_string())
        return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long number = 0;
    // The text is all digits by now, so overflow is the one error left; "007" reads as 7.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc::result_out_of_range ? LLONG_MAX : number;
}

// A "YYYY-MM-DD" text naming a real day.
std::optional<QDate> read_iso_date(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // from_chars may stop early, so the end is compared too: in "2024-1a-05" the month parses as
    // 1, stops at "a" and becomes -1. A signed "-5" parses, but the negative check below turns it
    // away.
    auto field = [&](std::size_t at, std::size_t length) {
        int number = -1;
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + length, number);
        return error == std::errc() && end == first + length ? number : -1;
    };
    const int year = field(0, 4);
    const int month = field(5, 2);
    const int day = field(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // Digits alone do not make a day: 2023-02-30 gets this far and is refused by isValid.
    const QDate date(year, month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::string iso(QDate date)
{
    return date.toString(Qt::ISODate).toStdString();
}

// At least one month later, on the same day or the new month's last day when it is shorter.
QDate add_months(QDate date, long long months)
{
    // The lower bound keeps a zero or negative interval from placing the prompt on or before its
    // anchor; the upper one keeps the sum below from overflowing.
    months = std::clamp<long long>(months, 1, 12LL * LAST_YEAR);
    // Months count from zero here. For 2024-11-30 plus 3 the index is 10 + 3 = 13, giving year
    // 2025, month 13 % 12 + 1 = 2, and day 30 cut to 28.
    const long long index = date.month() - 1 + months;
    const long long year = date.year() + index / 12;
    if (year > LAST_YEAR)
        return QDate(LAST_YEAR, 12, 31);
    const int month = static_cast<int>(index % 12) + 1;
    const int last_day = QDate(static_cast<int>(year), month, 1).daysInMonth();
    return QDate(static_cast<int>(year), month, std::min(date.day(), last_day));
}

}  // namespace

DonationSendCount next_donation_send_count(const Json& stored)
{
    const long long previous = std::max(0LL, read_whole_number(stored).value_or(0));
    // A stored 9 becomes 10 and is due. LLONG_MAX stays where it is instead of overflowing; it
    // ends in 7, so it is not due.
    const long long count = previous == LLONG_MAX ? previous : previous + 1;
    return { count, count % DONATION_PROMPT_INTERVAL == 0 };
}

Json normal_donation_profile(const Json& profile)
{
    Json normal = profile.is_object() ? profile : Json::object();
    const Json& tier = member(normal, "tier");
    if (!is_monthly_tier(tier) && !is_tier(tier, DONATION_TIER_FREE))
        normal["tier"] = DONATION_TIER_FREE;
    return normal;
}

QString donation_tier_label(const Json& tier)
{
    if (is_tier(tier, DONATION_TIER_UNDER_10))
        return QStringLiteral("已支持（10元以下）");
    if (is_tier(tier, DONATION_TIER_AT_LEAST_10))
        return QStringLiteral("已支持（10元及以上）");
    return QStringLiteral("免费使用中");
}

std::optional<QDate> donation_next_prompt_date(const Json& profile)
{
    const Json normal = normal_donation_profile(profile);
    if (!is_monthly_tier(normal["tier"]))
        return std::nullopt;
    std::optional<QDate> anchor;
    // The first readable date wins, so the latest prompt outranks the donation and the
    // registration. An unreadable entry falls through to the next key.
    for (const char* key : { "last_prompted_at", "last_donation_at", "registered_at" }) {
        if ((anchor = read_iso_date(member(normal, key))))
            break;
    }
    if (!anchor)
        return std::nullopt;
    const long long interval = read_whole_number(member(normal, "prompt_interval_months")).value_or(1);
    return add_months(*anchor, interval);
}

DonationPromptState next_donation_prompt_state(const Json& config, QDate today)
{
    // The counter advances for monthly tiers too, although their prompt ignores it.
    const DonationSendCount sent = next_donation_send_count(member(config, "donation_send_count"));
    DonationPromptState state { Json { { "donation_send_count", sent.count } }, sent.prompt_due };

    Json profile = normal_donation_profile(member(config, "donation_profile"));
    if (!is_monthly_tier(profile["tier"]))
        return state;
    const std::optional<QDate> next = donation_next_prompt_date(profile);
    // The schedule overrides the counter here. Without a readable date the prompt is due at once,
    // and storing today below gives the next one its anchor.
    state.prompt = !next || today >= *next;
    if (state.prompt) {
        profile["last_prompted_at"] = iso(today);
        profile["prompt_interval_months"] = DONATION_MONTHLY_INTERVAL_MONTHS;
        state.updates["donation_profile"] = std::move(profile);
    }
    return state;
}

QString donation_status_text(const Json& profile)
{
    const Json normal = normal_donation_profile(profile);
    const Json& tier = normal["tier"];
    if (!is_monthly_tier(tier))
        return QStringLiteral("免费使用中 · 每 %1 次发送提醒一次").arg(DONATION_PROMPT_INTERVAL);
    if (const std::optional<QDate> next = donation_next_prompt_date(normal))
        return donation_tier_label(tier)
            + QStringLiteral(" · 下次约 %1 提醒").arg(next->toString(Qt::ISODate));
    return donation_tier_label(tier) + QStringLiteral(" · 每月提醒一次");
}

Json donation_support_registration_update(std::string_view tier, std::string_view channel, QDate today)
{
    if (!is_monthly_tier(Json(tier)))
        throw std::invalid_argument("not a monthly donation tier: " + std::string(tier));
    const std::string day = iso(today);
    // Starting from an empty object drops the keys of an earlier profile.
    Json profile = Json::object();
    profile["tier"] = tier;
    profile["channel"] = channel.empty() ? DEFAULT_CHANNEL : channel;
    profile["registered_at"] = day;
    profile["last_donation_at"] = day;
    // This date is read first by the schedule, so registering on 2024-01-31 puts the next prompt
    // on 2024-02-29.
    profile["last_prompted_at"] = day;
    profile["prompt_interval_months"] = DONATION_MONTHLY_INTERVAL_MONTHS;
    return Json { { "donation_profile", std::move(profile) } };
}

}  // namespace quillet::panel
