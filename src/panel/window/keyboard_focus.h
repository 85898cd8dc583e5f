// Giving the panel's window the keyboard focus when it is shown.
#pragma once

class QWidget;

namespace quillet::panel {

// Raises `window` and gives it the keyboard focus. On X11 the request is made with the server's
// current time as well: a focus request stamped with the last event the panel saw is refused
// when another window took the focus since, and without a window manager nothing else hands it
// over (a second start of the program shows the panel from a hand-over, not from an X event).
void take_keyboard_focus(QWidget* window);

}  // namespace quillet::panel
