// The prompts given to the AI tool: a reply prompt, a refine prompt and a knowledge-entry
// extraction prompt, built from chat messages. Their wording is the program's wire text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/chat_message.h"
#include "kb/search/search_result.h"

namespace quillet::ai {

inline constexpr int DEFAULT_MAX_MESSAGES = 20;
inline constexpr int DEFAULT_QUERY_MESSAGES = 3;

// A ready-made refine instruction, keyed by the identifier the refine toolbar shows it under.
struct RefinePreset {
    std::string_view key;
    std::string_view instruction;
};

inline constexpr std::array<RefinePreset, 3> REFINE_PRESETS { {
    { "formal", "把语气改得更正式、更专业、更得体" },
    { "shorter", "在不丢失关键信息的前提下，让回复更简短、更精炼" },
    { "rephrase", "用不同的表达方式重写，意思保持不变但措辞和句式换一种" },
} };

// A message whose content, trimmed, is not empty.
bool is_useful(const ChatMessage& message);

// One transcript line: "{sender} [{time}]: {content}", or "{sender}: {content}" without a time;
// a blank sender reads as 对方.
std::string format_message(const ChatMessage& message);

// The last `max_messages` useful messages, oldest first, one formatted message per line. Blank
// messages are dropped before the limit, so they do not count against it.
std::string format_transcript(
    const std::vector<ChatMessage>& messages, int max_messages = DEFAULT_MAX_MESSAGES);

// The search query of a chat: the trimmed contents of the last `n` useful messages, joined by spaces.
std::string extract_query(const std::vector<ChatMessage>& messages, int n = DEFAULT_QUERY_MESSAGES);

std::string build_reply_prompt(const std::vector<ChatMessage>& messages,
    int max_messages = DEFAULT_MAX_MESSAGES, bool kb_enabled = false,
    const std::vector<kb::SearchResult>& search_results = {});

std::string build_extraction_prompt(const std::vector<ChatMessage>& messages, const std::string& reply,
    int max_messages = DEFAULT_MAX_MESSAGES);

// `current_draft` and `instruction` go in as passed (the caller trims them).
std::string build_refine_prompt(const std::vector<ChatMessage>& messages, const std::string& current_draft,
    const std::string& instruction, int max_messages = DEFAULT_MAX_MESSAGES);

}  // namespace quillet::ai
