// Telling the agent's own messages apart, for every reader: a sender the profile names, or one
// the program shows as the agent's, reads as "我"; and what is a time stamp or a day separator,
// which never becomes a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/chat_message.h"
#include "im_clients/profiles/client_profiles.h"

namespace quillet::im {

inline constexpr const char* OWN_SENDER = "我";

// Whether the sender is one of the names (trimmed, Latin letters in any case).
bool is_named(const std::string& sender, const std::vector<std::string>& names);

// The messages with each sender that is the agent's set to "我": one of the profile's names or
// `shown_name` (the agent's name as the program shows it), or, with a `peer` (the other party's
// name as the program shows it), any sender that is not the peer.
void mark_own_senders(std::vector<ChatMessage>& messages, const OwnMessages& own,
    const std::optional<std::string>& shown_name, const std::optional<std::string>& peer = std::nullopt);

// A text that is only a time of day, a date or a weekday with either, as chat programs draw
// them between messages: "12:16", "[12:16:05]", "Sun 01/03/27", "2024-12-31", "昨天 10:30".
bool is_time_or_date(const std::string& text);

}  // namespace quillet::im
