// A simulated Gajim: its window's tree shaped like the real one's (the conversations' list, the
// chat's title, the chat's rows and the input), for the tests of the readers and of quillet-profile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"

namespace quillet::im {

inline constexpr std::int64_t GAJIM_PID = 4100;

// A row of Gajim's chat: the message's text deep in its content box, then the header's sender and
// time (present in every row, shown only over the first of a group), and the avatar.
Json gajim_row(const std::string& text, const std::string& sender, double y, double text_x = 479);

// Installs a simulated desktop with Gajim running, its chat holding the rows.
void install_gajim(const std::vector<Json>& chat_rows);

}  // namespace quillet::im
