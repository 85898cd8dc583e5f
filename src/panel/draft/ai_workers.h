// The draft view's background work: a chat read, a generation, a refinement and a knowledge
// extraction, each on its own short-lived thread with everything it needs captured at the start.
// Outcomes (and streamed pieces, in order, before the outcome) are handed to the interface thread
// through callbacks that run there only while `context` lives.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "ai/local_reply_cmd.h"
#include "common/chat_message.h"
#include "common/json.h"
#include "im_clients/base.h"
#include "runner/ai_reply_config.h"
#include "runner/cancel_token.h"

namespace quillet::panel {

inline constexpr int READ_LIMIT = 30;

struct ReadHandlers {
    std::function<void(std::vector<ChatMessage>)> on_messages;
    std::function<void(QString)> on_failed;  // the complete message
};
void read_chat_async(QObject* context, std::optional<im::DiscoveredClient> client, ReadHandlers handlers);

struct GenerateHandlers {
    std::function<void(QString)> on_piece;
    // The reply and the vault notes behind it.
    std::function<void(QString, ai::VaultGrounding)> on_done;
    std::function<void()> on_cancelled;
    std::function<void(QString)> on_failed;  // the complete message
};
void generate_async(QObject* context, std::vector<ChatMessage> messages, runner::AIReplyConfig settings,
    std::shared_ptr<runner::CancelToken> cancel, GenerateHandlers handlers);

struct RefineHandlers {
    std::function<void(QString text)> on_done;
    std::function<void()> on_cancelled;
    std::function<void(QString)> on_failed;  // the complete message
};
// The call cannot be interrupted: the token is looked at once it returns.
void refine_async(QObject* context, std::vector<ChatMessage> messages, QString draft, QString instruction,
    runner::AIReplyConfig settings, std::shared_ptr<runner::CancelToken> cancel, RefineHandlers handlers);

// The knowledge entry the AI proposes for a reply, or none when the extraction fails in any way.
void extract_kb_entry_async(QObject* context, std::vector<ChatMessage> messages, QString reply,
    runner::AIReplyConfig settings, std::function<void(std::optional<Json>)> on_done);

}  // namespace quillet::panel
