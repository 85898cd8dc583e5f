/*
 * Measures how far a sent text strayed from its AI draft and appends the result to the diff log as
 * one JSON line. log_draft_diff leads: it drops a blank draft, then draft_record takes the figures
 * from compute_diff and spells the line, and append_line writes it. Failures travel as exceptions
 * up to log_draft_diff, which turns them into false. Nothing is kept between calls, and the file
 * is opened and closed for each record.
 */
#include "ai/draft_log.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "ai/sequence_ratio.h"
#include "common/clock.h"
#include "common/json.h"
#include "common/paths.h"
#include "common/text.h"

namespace quillet::ai {

namespace {

constexpr int RATIO_PLACES = 4;

std::string json_string(std::string_view s)
{
    // Invalid UTF-8 is written as U+FFFD; the default handler would throw, and the whole record
    // would be lost.
    return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string local_timestamp()
{
    return clock::now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
}

// One write of the whole line, so that records stay whole lines.
void append_line(const std::filesystem::path& file, const std::string& line)
{
    std::filesystem::create_directories(file.parent_path());
    // O_APPEND puts each write at the file's current end, so another writer's records are not
    // overwritten. Mode 0600 counts only when the file is created here.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    std::size_t done = 0;
    int error = 0;
    // A short write goes on from `done` and an interrupted one is retried. A return of zero
    // becomes EIO, since retrying it could loop forever.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Reached after a failed write too, so the descriptor is not leaked; an earlier error is kept
    // over one from close.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw std::system_error(error, std::generic_category(), file.string());
}

// The record's line without its line feed: keys in fixed order, ", " and ": " separators,
// non-ASCII as itself.
std::string draft_record(
    std::string_view ts, std::string_view original, std::string_view sent, const DraftLogContext& context)
{
    const DraftDiff diff = compute_diff(original, sent);
    std::string line = "{";
    const auto member = [&line](std::string_view key, const std::string& value) {
        if (line.size() > 1)
            line += ", ";
        // The value goes in verbatim, so it must already be JSON: text through json_string,
        // numbers and booleans bare.
        line += json_string(key) + ": " + value;
    };
    member("ts", json_string(ts));
    member("client_id", json_string(context.client_id));
    member("context_msgs", std::to_string(context.context_msgs));
    member("source", json_string(context.source));
    member("original", json_string(original));
    member("sent", json_string(sent));
    member("edited", diff.edited ? "true" : "false");
    member("similarity", format_ratio(diff.similarity));
    member("orig_len", std::to_string(diff.orig_len));
    member("sent_len", std::to_string(diff.sent_len));
    member("len_delta", std::to_string(diff.len_delta));
    line += "}";
    return line;
}

}  // namespace

DraftDiff compute_diff(std::string_view original, std::string_view sent)
{
    const std::u32string a = code_points(original);
    const std::u32string b = code_points(sent);
    DraftDiff diff;
    // Trimmed here, untrimmed below: "ok" sent as "ok " counts as unedited, yet has similarity
    // 2·2/5 = 0.8 and len_delta 1.
    diff.edited = text::trim(original) != text::trim(sent);
    diff.similarity = round_half_even(sequence_ratio(a, b), RATIO_PLACES);
    // Signed before the subtraction, so that a shortened draft gives a negative len_delta instead
    // of wrapping around.
    diff.orig_len = static_cast<std::int64_t>(a.size());
    diff.sent_len = static_cast<std::int64_t>(b.size());
    diff.len_delta = diff.sent_len - diff.orig_len;
    return diff;
}

bool log_draft_diff(std::string_view original, std::string_view sent, const DraftLogContext& context)
{
    if (!text::has_non_space(original))
        return false;
    try {
        const std::string line = draft_record(local_timestamp(), original, sent, context) + "\n";
        append_line(paths::draft_diff_file(), line);
        return true;
    } catch (...) {
        // Logging must never disturb the send it belongs to.
        return false;
    }
}

double round_half_even(double x, int places)
{
    // to_chars with a precision rounds the exact binary value correctly, ties to even; reading
    // the decimal back gives the nearest double.
    char buffer[64];
    // At four places 6/7 becomes 0.8571, and 0.03125, an exact tie, becomes 0.0312.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, places);
    double rounded = x;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

std::string format_ratio(double x)
{
    char buffer[64];
    // Fixed notation keeps small ratios free of an exponent; a whole number comes out as "1" and
    // gets its ".0" below.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
    std::string out(buffer, written.ptr);
    if (out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

}  // namespace quillet::ai
