// Attribute reads and the focus write on one AT-SPI object, with the AXError codes the platform
// interface promises.
#pragma once

#include <string_view>

#include "platform/ax_element.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace quillet::platform {

// Caps an AXChildren read, so that a huge list costs a bounded number of calls.
inline constexpr int MAX_CHILDREN = 2000;

// AXRole, AXValue, AXTitle, AXIdentifier, AXChildren, AXWindows (of an application), AXPosition,
// AXSize (screen, origin top left), AXFocused and AXEnabled. Hold atspi_lock().
AXResult read_attribute(AtspiAccessible* object, std::string_view attribute);

// AX_VALUE of an object known to be static text, in fewer calls than read_attribute: its text,
// else its name. Hold atspi_lock().
AXResult read_static_text(AtspiAccessible* object);

// The error code of a call on the object that failed: AX_ERROR_INVALID_UI_ELEMENT when its
// application left the bus, else AX_ERROR_CANNOT_COMPLETE. Hold atspi_lock().
int failure_code(AtspiAccessible* object);

// Whether AX_VALUE (the EDITABLE state) or AX_FOCUSED (FOCUSABLE) can be written; false for any
// other attribute. Hold atspi_lock().
AXResult read_settable(AtspiAccessible* object, std::string_view attribute);

// Gives the object keyboard focus; the error code when it cannot. Hold atspi_lock().
int grab_focus(AtspiAccessible* object);

}  // namespace quillet::platform
