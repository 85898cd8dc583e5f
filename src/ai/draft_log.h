// The draft diff log: one JSON line per sent AI draft in draft_diffs.jsonl, recording the draft,
// the text sent and how much the agent changed it. Local, silent and best-effort.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::ai {

struct DraftDiff {
    bool edited = false;  // the texts differ once each is trimmed
    double similarity = 1.0;  // ratio of the untrimmed texts, rounded to 4 places
    std::int64_t orig_len = 0;  // code points
    std::int64_t sent_len = 0;
    std::int64_t len_delta = 0;  // sent_len - orig_len
};

// What a record says besides the two texts; pass by name: {.client_id = "wechat_work"}.
struct DraftLogContext {
    std::string client_id {};
    std::int64_t context_msgs = 0;
    std::string source = "ai_reply";
};

DraftDiff compute_diff(std::string_view original, std::string_view sent);

// Appends one record to paths::draft_diff_file(), creating its folder. False when `original`
// is blank (no AI draft) or anything fails; never throws.
bool log_draft_diff(std::string_view original, std::string_view sent, const DraftLogContext& context = {});

// x rounded to `places` decimals, an exact tie going to the even digit (judged on x's exact value).
double round_half_even(double x, int places);

// Shortest form that reads back as x, with at least one digit after the point: 1.0, 0.8571.
std::string format_ratio(double x);

}  // namespace quillet::ai
