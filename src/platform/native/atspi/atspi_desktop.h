// The applications on the accessibility bus, looked up by process id each time so that one started
// later is found.
#pragma once

#include <cstdint>

#include "platform/native/atspi/atspi_owned.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace quillet::platform {

// The root object of the application with this process id; empty when it exposes no tree. Hold
// atspi_lock().
GObjectPtr<AtspiAccessible> find_application(std::int64_t pid);

}  // namespace quillet::platform
