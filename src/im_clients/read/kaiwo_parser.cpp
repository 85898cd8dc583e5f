#include "im_clients/read/kaiwo_parser.h"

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
    std::vector<std::string> lines;
    for (; it != texts.end(); ++it)
        if (!is_junk(*it))
            lines.push_back(text::trim(*it));

    std::vector<ChatMessage> messages;
    std::vector<std::string> senders;  // the names already taken as senders in this chat
    Pending pending;
    const auto is_time = [&lines](std::size_t i) { return i < lines.size() && matches(time_re(), lines[i]); };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A short reply ("收到", "好的谢谢") has a name's shape too. A name stands in a header:
        // first in the chat, right after the message's time, or one already seen; and a header holds
        // one name, so what follows it is the message.
        const bool named_before = std::find(senders.begin(), senders.end(), line) != senders.end();
        const bool sender = !is_time(i) && matches(sender_re(), line)
            && !(pending.sender && pending.lines.empty()) && (i == 0 || is_time(i - 1) || named_before);
        if (!is_time(i) && !sender) {
            pending.lines.push_back(line);
            continue;
        }
        // A header line after content starts the next message.
        if (!pending.lines.empty()) {
            flush(pending, messages);
            pending = {};
        }
        if (sender && !named_before)
            senders.push_back(line);
        (sender ? pending.sender : pending.time) = line;
    }
    flush(pending, messages);
    return ax::last_messages(std::move(messages), max_messages);
}

}  // namespace quillet::im
