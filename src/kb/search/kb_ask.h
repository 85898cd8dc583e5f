// Finding the notes that answer a chat: relevance-ranked retrieval over the vault's trigram index
// that needs no spaces, no word order and no exact wording, for reply generation and
// `quillet-kb ask`. The literal `search` stays as it is.
#pragma once

#include <string>
#include <vector>

#include "kb/search/search_result.h"
#include "runner/cancel_token.h"

namespace quillet::kb {

// A first hit scoring at least this answers the chat with high confidence: reply generation
// hands only such notes to the AI tool. Chosen on the tuning half of the labelled chats of
// bench/kb_ask_support_set.json and on bench/kb_ask_set.json (see docs/architecture.md).
inline constexpr double ASK_CONFIDENT_SCORE = 0.48;

// At most top_k notes under the vault, best first, for the chat's text (any number of messages,
// any mix of Chinese and Latin, either script). The order fuses the lexical and the learnt
// ranking; the score is a confidence, 0..1 and comparable between chats: how close the note is
// to what is specific in the chat. Never throws: any failure, a missing database, a chat of noise
// only or a cancel (honoured within milliseconds) gives an empty list.
std::vector<SearchResult> ask(const std::string& chat_text, const std::string& vault_path, int top_k = 5,
    const std::string& db_path = {}, const runner::CancelToken* cancel = nullptr);

}  // namespace quillet::kb
