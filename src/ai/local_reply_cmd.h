// The argument vector of a reply without the cloud: the plain vector, or in the local mode the
// vault handed to the AI tool as the documents its pre-search found, else as a folder.
#pragma once

#include <string_view>
#include <vector>

#include "common/chat_message.h"
#include "kb/search/search_result.h"
#include "runner/ai_command.h"
#include "runner/ai_reply_config.h"
#include "runner/cancel_token.h"

namespace quillet::ai {

// The literal search takes up to this many notes; with fewer, the chat retrieval (kb::ask) adds
// the notes it finds with high confidence.
inline constexpr int LOCAL_KB_TOP_K = 15;
inline constexpr int LOCAL_KB_WANTED_HITS = 3;
inline constexpr int LOCAL_KB_ASK_TOP_K = 5;

// What the local mode put behind a reply: whether the vault was searched at all, and the notes
// handed to the tool, in rank order (none when the folder was handed over instead).
struct VaultGrounding {
    bool searched = false;
    std::vector<kb::SearchResult> notes;
};

// In the local mode: checks the vault folder (runner::AICommandFailedError), starts a background index
// update that is not waited for, and searches the index as it stands: the literal search's hits
// first, then the chat retrieval's confident ones, in rank order; with none the folder is handed
// over. A failed search only means no candidates; a cancel stops the searches within
// milliseconds. `grounding`, when given, receives what was searched and handed over.
runner::ArgumentVector _build_local_reply_cmd(const std::vector<ChatMessage>& messages,
    const runner::AIReplyConfig& config, std::string_view effective_kb_mode,
    const runner::CancelToken* cancel = nullptr, VaultGrounding* grounding = nullptr);

}  // namespace quillet::ai
