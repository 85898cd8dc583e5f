#include "panel/draft/draft_texts.h"

#include <cmath>

#include <QStringList>

namespace quillet::panel {

QString make_source_caption(int message_count, bool with_kb, std::optional<int> vault_notes)
{
    if (message_count <= 0)
        return QStringLiteral("ⓘ AI 生成 · 发送前请确认");
    if (vault_notes == 0)
        return QStringLiteral("ⓘ 据 %1 条会话生成 · 知识库中没有相关笔记 · 发送前请确认").arg(message_count);
    QString knowledge;
    if (vault_notes)
        knowledge = QStringLiteral(" + 知识库 %1 篇笔记").arg(*vault_notes);
    else if (with_kb)
        knowledge = QStringLiteral(" + 知识库");
    return QStringLiteral("ⓘ 据 %1 条会话%2生成 · 发送前请确认").arg(message_count).arg(knowledge);
}

QString format_ai_messages(const std::vector<ChatMessage>& messages)
{
    QStringList parts;
    for (const ChatMessage& message : messages) {
        const QString content = QString::fromStdString(message.content);
        // The two-argument arg() fills both markers in one pass, so a "%2" inside a value is not
        // replaced.
        if (message.time && !message.time->empty())
            parts << QStringLiteral("[%1] %2").arg(QString::fromStdString(*message.time), content);
        else
            parts << content;
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString lerp_color(const QColor& c1, const QColor& c2, double t)
{
    // std::nearbyint rounds halves to even in the default rounding mode.
    const auto channel = [t](int a, int b) { return static_cast<int>(std::nearbyint(a + (b - a) * t)); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(c1.red(), c2.red()), 2, 16, QLatin1Char('0'))
        .arg(channel(c1.green(), c2.green()), 2, 16, QLatin1Char('0'))
        .arg(channel(c1.blue(), c2.blue()), 2, 16, QLatin1Char('0'));
}

}  // namespace quillet::panel
