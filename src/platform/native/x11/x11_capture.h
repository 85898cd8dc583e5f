// Window pictures on X11: the screen's pixels where the window's frame is, so a covered part shows
// what covers it.
#pragma once

#include <QImage>

#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

class X11Capture {
public:
    explicit X11Capture(X11Connection& x);

    // The window with its frame, the size of its bounds in the window list (less what lies off
    // the screen); null when it is gone or not on screen.
    QImage capture(XId window);

private:
    X11Connection& x_;
};

}  // namespace quillet::platform
