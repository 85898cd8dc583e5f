// The status check of a chat program driven by its profile: running, handling its events, the
// window its input is reached through and, for an accessibility focus, that input, all without
// activating, focusing or clicking anything.
#pragma once

#include "im_clients/base.h"

namespace quillet::im {

class ChatProgramAdapter;

// A verified profile stops at Running once the program handles its events: its behaviour is
// confirmed, and a window in the back is no fault of it. Failures of the searches count as a
// missing input.
Reach program_reach(ChatProgramAdapter& program);

}  // namespace quillet::im
