// Texts and colours the draft view computes: the source caption, the chat as the context box
// shows it, and the colour blend of the loading animation.
#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "common/chat_message.h"

namespace quillet::panel {

// "ⓘ 据 {n} 条会话{ + 知识库}生成 · 发送前请确认", or the plain AI caption for n <= 0. When the
// vault was searched, `vault_notes` says how many notes grounded the draft: " + 知识库 {k} 篇笔记",
// or for none a caption that says no note is behind it.
QString make_source_caption(int message_count, bool with_kb, std::optional<int> vault_notes = std::nullopt);

// Each message as "[{time}] {content}" (or its content without a time), an empty line between.
QString format_ai_messages(const std::vector<ChatMessage>& messages);

// c1 + (c2 - c1) * t per channel, halves rounded to even, as "#rrggbb" in lower case.
QString lerp_color(const QColor& c1, const QColor& c2, double t);

}  // namespace quillet::panel
