#include "im_clients/read/own_messages.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

#include "common/text.h"

namespace quillet::im {

namespace {

QString folded(const std::string& text)
{
    return QString::fromStdString(text::trim(text)).toCaseFolded();
}

}  // namespace

bool is_named(const std::string& sender, const std::vector<std::string>& names)
{
    const QString wanted = folded(sender);
    if (wanted.isEmpty())
        return false;
    return std::any_of(
        names.begin(), names.end(), [&](const std::string& name) { return folded(name) == wanted; });
}

void mark_own_senders(std::vector<ChatMessage>& messages, const OwnMessages& own,
    const std::optional<std::string>& shown_name, const std::optional<std::string>& peer)
{
    std::vector<std::string> names = own.names;
    if (shown_name && !text::trim(*shown_name).empty())
        names.push_back(*shown_name);
    const bool peer_known = peer && !text::trim(*peer).empty();
    for (ChatMessage& message : messages) {
        if (!message.sender)
            continue;
        if (is_named(*message.sender, names) || (peer_known && !is_named(*message.sender, { *peer })))
            message.sender = OWN_SENDER;
    }
}

bool is_time_or_date(const std::string& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^[\[(]?(?:(?:[A-Za-z]{3,9}\.?,?|星期[一二三四五六日天]|周[一二三四五六日天]|今天|昨天|前天|上午|下午)\s*)?)"
            R"((?:\d{1,4}[/.\-年]\d{1,2}(?:[/.\-月]\d{1,4}日?)?\s*)?)"
            R"((?:(?:上午|下午)\s*)?(?:\d{1,2}:\d{2}(?::\d{2})?(?:\s*[AaPp][Mm])?)?[\])]?$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = QString::fromStdString(text::trim(text));
    if (trimmed.isEmpty())
        return false;
    // The pattern takes a bare word too (its parts are all optional): a stamp holds a digit.
    if (!trimmed.contains(QRegularExpression(QStringLiteral("\\d"))))
        return false;
    return pattern.match(trimmed).hasMatch();
}

}  // namespace quillet::im
