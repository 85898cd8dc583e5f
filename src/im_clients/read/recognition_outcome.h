// What a text recognition comes to for a chat read: its lines, or, when it read nothing and says
// why (language data missing, the recognizer failing), that reason for the agent, so that the
// read fails with the cause instead of looking like an empty chat.
#pragma once

#include <vector>

#include "platform/text_recognition.h"

namespace quillet::im {

// The observations; raises UnsupportedClientAction with the recognizer's sentence when there are
// none and it gave an error. An error that came with lines leaves them to the caller.
std::vector<platform::TextObservation> recognised_or_raise(platform::TextRecognitionResult result);

}  // namespace quillet::im
