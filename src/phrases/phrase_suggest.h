// Phrases that answer the chat just read: each phrase's text is compared with the customer's last
// messages by the pairs of neighbouring characters they share, pairs that few phrases hold
// counting more and the newest message more than older ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chat_message.h"
#include "phrases/phrase_store.h"

namespace quillet::phrases {

// How many phrases the draft view offers, and from how many of the customer's messages.
inline constexpr std::size_t SUGGESTION_LIMIT = 3;
inline constexpr std::size_t SUGGESTION_MESSAGES = 3;

// Two neighbouring code points of one run of letters and digits, lower-cased, as one number.
using Bigram = std::uint64_t;

// The distinct bigrams of a text: punctuation, white space and {{placeholders}} end a run, and a
// run of one character gives none.
std::vector<Bigram> character_bigrams(std::string_view text);

struct Suggestion {
    std::string group;
    int index = 0;  // in the group
    double score = 0;
};

// How often a phrase was sent, to order equal matches; none counts nothing.
using UseCount = std::function<int(const std::string& group, const Json& phrase)>;

// At most `limit` phrases of the library sharing a bigram with the last SUGGESTION_MESSAGES
// messages not sent by the agent ("我"), best first; equal scores go by use, then library order.
// A text offered once is not offered again from another group. No customer message, nothing.
std::vector<Suggestion> suggest_phrases(const Library& library, const std::vector<ChatMessage>& messages,
    const UseCount& uses = {}, std::size_t limit = SUGGESTION_LIMIT);

}  // namespace quillet::phrases
