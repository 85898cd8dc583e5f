#include "im_clients/read/profile_chat_lines.h"

#include <QRegularExpression>

#include <algorithm>

#include "common/text.h"
#include "im_clients/read/own_messages.h"

namespace quillet::im {

namespace {

struct Line {
    double top = 0;
    std::string text;
};

std::optional<std::string> group(const QRegularExpressionMatch& match, const QString& name)
{
    const QString value = match.captured(name).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value.toStdString();
}

std::string first_word(const std::string& text)
{
    return QString::fromStdString(text)
        .section(QRegularExpression(QStringLiteral("[\\s|]+")), 0, 0, QString::SectionSkipEmpty)
        .toStdString();
}

}  // namespace

std::vector<ChatMessage> chat_lines_to_messages(const std::vector<platform::TextObservation>& observations,
    const platform::RectF& region, const std::string& line_pattern, const OwnMessages& own)
{
    std::vector<Line> lines;
    std::optional<std::string> shown_name;
    for (const platform::TextObservation& observation : observations) {
        if (observation.candidates.empty())
            continue;
        const platform::RectF& box = observation.bounding_box;
        const double top = 1 - (box.y + box.height);
        const platform::PointF centre { box.x + box.width / 2, top + box.height / 2 };
        const std::string text = text::trim(observation.candidates.front().string);
        // The name's box can run on into what stands beside it (an input's edge read as "|").
        if (own.name_region && own.name_region->contains(centre) && !text.empty())
            shown_name = first_word(text);
        if (region.contains(centre) && !text.empty() && !is_time_or_date(text))
            lines.push_back({ top, text });
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.top < b.top; });

    const QRegularExpression pattern(
        QString::fromStdString(line_pattern), QRegularExpression::UseUnicodePropertiesOption);
    std::vector<ChatMessage> messages;
    for (const Line& line : lines) {
        ChatMessage message { line.text, std::nullopt, std::nullopt };
        if (!line_pattern.empty()) {
            const QRegularExpressionMatch match = pattern.match(QString::fromStdString(line.text));
            if (match.hasMatch()) {
                message.content = group(match, QStringLiteral("text")).value_or(line.text);
                message.sender = group(match, QStringLiteral("sender"));
                message.time = group(match, QStringLiteral("time"));
            }
        }
        if (!is_time_or_date(message.content))
            messages.push_back(std::move(message));
    }
    mark_own_senders(messages, own, shown_name);
    return messages;
}

}  // namespace quillet::im
