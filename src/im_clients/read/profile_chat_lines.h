// Turning recognised lines of a chat program's window into messages: the lines inside the
// profile's region, top to bottom, each split into sender, time and text by the profile's pattern.
#pragma once

#include <string>
#include <vector>

#include "common/chat_message.h"
#include "im_clients/profiles/client_profiles.h"
#include "platform/geometry.h"
#include "platform/text_recognition.h"

namespace quillet::im {

// Observations as the recogniser gives them (normalised boxes, origin bottom left); `region` in
// fractions of the image with the origin top left. Empty pattern: every line is text alone. A line
// that is only a time stamp or a date is none; the agent's senders read as "我" (own_messages.h),
// the name shown in `own.name_region` among them.
std::vector<ChatMessage> chat_lines_to_messages(const std::vector<platform::TextObservation>& observations,
    const platform::RectF& region, const std::string& line_pattern, const OwnMessages& own = {});

}  // namespace quillet::im
