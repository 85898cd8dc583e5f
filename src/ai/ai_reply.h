// Reply generation in the three knowledge modes (none, local vault, cloud knowledge base) and
// refinement of a draft. The draft view calls these on worker threads, one per request.
#pragma once

#include <string>
#include <vector>

#include "ai/local_reply_cmd.h"
#include "common/chat_message.h"
#include "runner/ai_reply_config.h"
#include "runner/ai_runner.h"
#include "runner/cancel_token.h"

namespace quillet::ai {

inline constexpr const char* KB_MODE_NONE = "none";
inline constexpr const char* KB_MODE_LOCAL = "local";
inline constexpr const char* KB_MODE_CLOUD = "cloud";

// kb_mode, except that "none" with the legacy kb_enabled switch on means "local". Any mode
// other than "local" and "cloud" is treated as "none" by its users.
std::string _effective_kb_mode(const runner::AIReplyConfig& config);

// The reply draft for a chat. The cloud mode answers in one piece, passed to `on_chunk` once
// and only when not cancelled; the other modes stream through runner::run_ai_stream. Throws the
// runner::AIReplyError kinds with the agent's message; other failures pass out unchanged.
// `grounding`, when given, receives which vault notes the local mode handed to the tool.
std::string generate_reply_stream(const std::vector<ChatMessage>& messages,
    const runner::AIReplyConfig& config = {}, const runner::ChunkCallback& on_chunk = {},
    const runner::CancelToken* cancel = nullptr, VaultGrounding* grounding = nullptr);

// The reply of the cloud mode: the cloud knowledge base answers the last three useful
// messages. Blocking and not cancellable; its errors arrive as runner::AIReplyError kinds.
std::string generate_reply(const std::vector<ChatMessage>& messages, const runner::AIReplyConfig& config);

// The draft rewritten by `instruction` (both trimmed first), through the plain vector in every
// knowledge mode. Blocking and not cancellable.
std::string refine_reply(const std::vector<ChatMessage>& messages, const std::string& current_draft,
    const std::string& instruction, const runner::AIReplyConfig& config = {});

}  // namespace quillet::ai
