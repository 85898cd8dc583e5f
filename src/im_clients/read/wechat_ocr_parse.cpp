// The position rules of the WeChat reader: which recognised lines belong to the chat panel, and
// how they group into time stamps, nicknames and messages.
#include "im_clients/read/wechat_ocr.h"

#include <algorithm>

#include <QRegularExpression>

#include "common/text.h"

namespace quillet::im::wechat_ocr {

namespace {

// Searched, not anchored: "下午 3:05", "昨天 10:30", "星期一 9:00", "2024/1/5 12:30".
const QRegularExpression& time_re()
{
    static const QRegularExpression re(
        QStringLiteral(
            R"((?:上午|下午|昨天|星期[一二三四五六日]|\d{4}[/-]\d{1,2}[/-]\d{1,2})?\s*\d{1,2}:\d{2})"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// A centred line holding a time. `trimmed` is the record's trimmed text.
bool is_time_stamp(const ObservationRecord& record, const std::string& trimmed)
{
    return record.x_center > TIME_X_MIN && record.x_center < TIME_X_MAX
        && time_re().match(QString::fromStdString(trimmed)).hasMatch();
}

bool is_own(const ObservationRecord& record)
{
    return record.x_center > RIGHT_THRESHOLD;
}

}  // namespace

std::vector<ObservationRecord> filter_chat_area(const std::vector<ObservationRecord>& records, double sidebar)
{
    const double span = 1 - sidebar;
    if (span <= 0)
        return {};
    std::vector<ObservationRecord> kept;
    for (const ObservationRecord& record : records) {
        if (record.confidence < MIN_CONFIDENCE || record.x_center < sidebar)
            continue;
        if (!(record.y_top > TOP_Y && record.y_top < BOTTOM_Y))
            continue;
        ObservationRecord panel = record;
        panel.x = std::max(0.0, (record.x - sidebar) / span);
        panel.x_center = std::clamp((record.x_center - sidebar) / span, 0.0, 1.0);
        panel.width = record.width / span;
        kept.push_back(std::move(panel));
    }
    return kept;
}

bool is_sender_name(const ObservationRecord& record, const ObservationRecord* next)
{
    // A nickname needs its bubble's first line below it. A blank line would leave the message
    // without content, and a time stamp never starts a bubble: an other party's one-line message
    // just above a stamp would otherwise read as a nickname with the stamp as its message.
    if (next == nullptr)
        return false;
    const std::string next_text = text::trim(next->text);
    if (next_text.empty() || is_time_stamp(*next, next_text))
        return false;
    const double gap = next->y_top - record.y_top;
    return record.x_center < NAME_MAX_X && text::length(text::trim(record.text)) <= NAME_MAX_LEN
        && next->x_center < RIGHT_THRESHOLD && gap > 0 && gap < NAME_NEXT_Y
        && next->x_center > record.x_center;
}

std::vector<ChatMessage> parse_observations(std::vector<ObservationRecord> records)
{
    std::stable_sort(records.begin(), records.end(),
        [](const ObservationRecord& a, const ObservationRecord& b) { return a.y_top < b.y_top; });
    std::vector<ChatMessage> messages;
    std::optional<std::string> time;
    std::size_t i = 0;
    while (i < records.size()) {
        const ObservationRecord& record = records[i];
        const std::string trimmed = text::trim(record.text);
        if (trimmed.empty()) {
            ++i;
            continue;
        }
        if (is_time_stamp(record, trimmed)) {
            time = trimmed;
            ++i;
            continue;
        }
        const ObservationRecord* next = i + 1 < records.size() ? &records[i + 1] : nullptr;
        std::string sender;
        std::size_t start = i;
        if (is_sender_name(record, next)) {
            sender = trimmed;
            start = i + 1;
        } else {
            sender = is_own(record) ? "我" : "对方";
        }
        const bool own = is_own(records[start]);
        std::vector<std::string> lines { text::trim(records[start].text) };
        double last_y = records[start].y_top;
        std::size_t j = start + 1;
        for (; j < records.size(); ++j) {
            const ObservationRecord& line = records[j];
            std::string line_text = text::trim(line.text);
            if (line_text.empty() || is_own(line) != own || line.y_top - last_y >= LINE_MERGE_Y
                || is_time_stamp(line, line_text))
                break;
            lines.push_back(std::move(line_text));
            last_y = line.y_top;
        }
        messages.push_back({ text::join(lines, "\n"), time, std::move(sender) });
        i = j;
    }
    return messages;
}

}  // namespace quillet::im::wechat_ocr
