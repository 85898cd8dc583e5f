// The screens and the pointer on X11, turned to the window server's convention: origin at the
// bottom left of the primary screen, y upwards.
#pragma once

#include <vector>

#include "platform/geometry.h"
#include "platform/native/x11/x11_connection.h"

namespace quillet::platform {

// The RandR monitors, the primary first; the whole root when RandR reports none.
std::vector<RectF> screens(X11Connection& x);
// The pointer's position.
PointF mouse_location(X11Connection& x);

}  // namespace quillet::platform
