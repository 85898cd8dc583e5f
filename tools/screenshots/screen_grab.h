// Grabbing what is on screen: the panel together with every window of ours shown over it, as
// the agent sees them, or the whole screen.
#pragma once

#include <QString>

namespace quillet::screenshots {

// Runs the event loop for `ms`, so that windows are mapped and painted before a grab.
void settle(int ms);

// Saves the area covered by every visible window of this program as `file` (PNG). Taken from
// the screen where the platform allows it, else drawn from the windows themselves.
bool grab_windows(const QString& file);

// Saves the whole primary screen as `file`; false where the platform has no screen to read.
bool grab_screen(const QString& file);

}  // namespace quillet::screenshots
