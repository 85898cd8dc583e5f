#include "im_clients/kaiwo_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QRegularExpression>

#include "accessibility/ax_helpers.h"
#include "common/text.h"

namespace quillet::im {

namespace {

// The conversation filter tabs that come before the messages.
const std::array<std::string, 5> UI_TABS = { "@我", "单聊", "未读", "稍后", "群聊" };

QRegularExpression unicode_pattern(const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& icon_re()
{
    static const QRegularExpression re = unicode_pattern(R"(^[\x{E000}-\x{F8FF}]+$)");
    return re;
}

// "10:30", or "12-31 9:05".
const QRegularExpression& time_re()
{
    static const QRegularExpression re = unicode_pattern(R"(^\d{1,2}:\d{2}$|^\d{2}-\d{2}\s+\d{1,2}:\d{2}$)");
    return re;
}

// Two to four ideographs, optionally with a Latin name in ASCII parentheses: "测试员(Test User)".
const QRegularExpression& sender_re()
{
    static const QRegularExpression re = unicode_pattern(R"(^[一-鿿]{2,4}(\([A-Za-z\s.]+\))?$)");
    return re;
}

bool matches(const QRegularExpression& re, const std::string& text)
{
    return re.match(QString::fromStdString(text)).hasMatch();
}

bool is_ui_tab(const std::string& text)
{
    return std::find(UI_TABS.begin(), UI_TABS.end(), text) != UI_TABS.end();
}

// The message being gathered: its header and the lines after it.
struct Pending {
    std::optional<std::string> time;
    std::optional<std::string> sender;
    std::vector<std::string> lines;
};

void flush(const Pending& pending, std::vector<ChatMessage>& messages)
{
    // A header without lines is no message. The lines are trimmed and never blank.
    if (!pending.lines.empty())
        messages.push_back(
            { text::join(pending.lines, "\n"), pending.time, pending.sender.value_or("对方") });
}

}  // namespace

bool is_junk(const std::string& text)
{
    const std::string trimmed = text::trim(text);
    return trimmed.empty() || matches(icon_re(), trimmed);
}

std::vector<ChatMessage> parse_kaiwo_messages(const std::vector<std::string>& texts, int max_messages)
{
    auto it = std::find_if(texts.begin(), texts.end(),
        [](const std::string& text) { return !is_ui_tab(text) && !is_junk(text); });
    std::vector<ChatMessage> messages;
    Pending pending;
    for (; it != texts.end(); ++it) {
        if (is_junk(*it))
            continue;
        std::string line = text::trim(*it);
        const bool is_time = matches(time_re(), line);
        if (!is_time && !matches(sender_re(), line)) {
            pending.lines.push_back(std::move(line));
            continue;
        }
        // A header line after content starts the next message.
        if (!pending.lines.empty()) {
            flush(pending, messages);
            pending = {};
        }
        (is_time ? pending.time : pending.sender) = std::move(line);
    }
    flush(pending, messages);
    return ax::last_messages(std::move(messages), max_messages);
}

}  // namespace quillet::im
