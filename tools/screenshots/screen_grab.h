// Grabbing what is on screen: the panel together with every window of ours shown over it, as
// the agent sees them, or the whole screen.
#pragma once

#include <functional>

#include <QString>

namespace quillet::screenshots {

// Runs the event loop for `ms`, so that windows are mapped and painted before a grab.
void settle(int ms);
// Runs the event loop until `done` holds, or gives up after 30 s and returns false.
bool settle_until(const std::function<bool()>& done);

// Saves the area covered by every visible window of this program as `file` (PNG). Taken from
// the screen where the platform allows it, else drawn from the windows themselves.
bool grab_windows(const QString& file);

// Saves the whole primary screen as `file`; false where the platform has no screen to read.
bool grab_screen(const QString& file);

}  // namespace quillet::screenshots
