// Distilling a knowledge-base entry (title, scenario, tags) from a chat and the reply given to
// it, for the capture form to fill in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/chat_message.h"
#include "common/json.h"
#include "runner/ai_reply_config.h"

namespace quillet::ai {

// The JSON object the AI tool wrote (a fenced code block is unwrapped), unchanged, or nothing
// when the run fails in any way or its output is not one JSON object. Never throws for a run.
std::optional<Json> extract_kb_entry(const std::vector<ChatMessage>& messages, const std::string& reply,
    const runner::AIReplyConfig& config = {});

// The AI tool's answer read as one JSON object, a fenced code block unwrapped; nothing otherwise.
std::optional<Json> parse_kb_entry(const std::string& output);

}  // namespace quillet::ai
