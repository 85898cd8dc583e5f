// The argument vector of a reply without the cloud: the plain vector, or in the local mode the
// vault handed to the AI tool as the documents its pre-search found, else as a folder.
#pragma once

#include <string_view>
#include <vector>

#include "common/chat_message.h"
#include "runner/ai_command.h"
#include "runner/ai_reply_config.h"

namespace quillet::ai {

// In the local mode: checks the vault folder (runner::AICommandFailedError), starts a background index
// update that is not waited for, and searches the index as it stands; a failed search only
// means no candidates.
runner::ArgumentVector _build_local_reply_cmd(const std::vector<ChatMessage>& messages,
    const runner::AIReplyConfig& config, std::string_view effective_kb_mode);

}  // namespace quillet::ai
