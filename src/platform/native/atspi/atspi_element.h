// AT-SPI elements behind AXElement: an application named by its process id, found on the bus at
// each read, or one object of an application's tree.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ax_element.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace quillet::platform {

AXElement make_application_element(std::int64_t pid);

// Holds its own reference to `object`. Call with atspi_lock() held.
AXElement make_object_element(AtspiAccessible* object);

// The process id an application element names; nothing for any other element.
std::optional<std::int64_t> application_pid(const AXElement& element);

// The object an element holds, alive as long as the element; nullptr when it holds none.
AtspiAccessible* held_object(const AXElement& element);

}  // namespace quillet::platform
