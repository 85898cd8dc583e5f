/*
 * Recognises one fixed five-line script by matching its trimmed, non-blank lines in order, then
 * returns the process name with its escapes removed. A script that departs from that shape gives
 * nothing.
 */
#include "platform/sim/apple_script.h"

#include <QRegularExpression>
#include <QStringList>

namespace quillet::platform {

namespace {

// A double-quoted AppleScript string with backslash escapes.
const QString QUOTED = QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re");

QString unquote(const QString& quoted)
{
    QString out;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == QLatin1Char('\\') && i + 1 < quoted.size())
            ++i;
        out += quoted[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> return_script_target(const std::string& script)
{
    QStringList lines;
    for (const QString& line : QString::fromStdString(script).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    static const QRegularExpression system_events(QStringLiteral(R"(^tell application "System Events"$)"));
    static const QRegularExpression process(QStringLiteral("^tell process ") + QUOTED + QStringLiteral("$"));
    static const QRegularExpression key_code(QStringLiteral(R"(^key code 36$)"));
    static const QRegularExpression end_tell(QStringLiteral(R"(^end tell$)"));
    // The size test comes first so that the short-circuit keeps lines[0] to lines[4] in range.
    if (lines.size() != 5 || !system_events.match(lines[0]).hasMatch() || !key_code.match(lines[2]).hasMatch()
        || !end_tell.match(lines[3]).hasMatch() || !end_tell.match(lines[4]).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch target = process.match(lines[1]);
    if (!target.hasMatch())
        return std::nullopt;
    return unquote(target.captured(1)).toStdString();
}

}  // namespace quillet::platform
