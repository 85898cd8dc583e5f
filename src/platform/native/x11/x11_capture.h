// Window pictures on X11: the frame's own pixmap under a compositing manager, so a covered part
// shows the window itself; without one, the screen's pixels where the frame is, so a covered part
// shows what covers it.
#pragma once

#include <QImage>

#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

class X11Capture {
public:
    explicit X11Capture(X11Connection& x);

    // The window with its frame, the size of its bounds in the window list (read from the screen,
    // less what lies off it); null when it is gone or not on screen.
    QImage capture(XId window);

private:
    X11Connection& x_;
    bool composite_ = false;  // the server names window pixmaps
};

}  // namespace quillet::platform
