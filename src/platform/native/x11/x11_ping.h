// Whether a program still handles its window system events: the window manager's ping
// (_NET_WM_PING), sent to the program's window on a connection of its own, which alone sees the
// answer. A stopped process and one stuck in a loop both leave it unanswered.
#pragma once

#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

// How long a program may take to answer a ping.
inline constexpr double PING_ANSWER_SECONDS = 1.0;

enum class PingAnswer {
    Answered,
    Unanswered,  // no answer within the time
    NotAsked,  // the window does not take pings (no _NET_WM_PING among its WM_PROTOCOLS), or no
               // connection could be opened for it
};

PingAnswer ping_window(X11Connection& x, XId window, double seconds = PING_ANSWER_SECONDS);

}  // namespace quillet::platform
