// The draft's hand-off to the send pipeline, recording how the agent changed the AI's draft once
// the reply has reached the chat.
#include <QLabel>

#include "ai/draft_log.h"
#include "panel/draft/draft_view.h"
#include "panel/notices/notices.h"
#include "panel/shell/send_pipeline.h"
#include "panel/shell/status/client_status.h"

namespace quillet::panel {

void DraftView::ai_send_reply()
{
    const QString text = ai_get_reply();
    if (text.isEmpty()) {
        notices_.show_toast(QStringLiteral("请先生成或输入回复内容"));
        return;
    }
    const auto& client = status_.current_client();
    // Written once the send succeeded (after a retry too), so that the log never holds a reply
    // that no customer received; without an AI draft nothing is written, and a failing record
    // changes nothing of the send.
    const ai::DraftLogContext context { .client_id = client ? client->client_id : std::string(),
        .context_msgs = static_cast<std::int64_t>(ai_messages_.size()) };
    auto record = [original = ai_origin_draft_.toStdString(), sent = text.toStdString(), context] {
        ai::log_draft_diff(original, sent, context);
    };
    ai_origin_draft_.clear();
    clear_draft_history();
    clear_source();
    sends_.do_send(Json(text.toStdString()), {}, std::move(record));
}

}  // namespace quillet::panel
