// The accessibility service of the native platform: other applications' trees read over AT-SPI
// (libatspi), with the roles, values and error codes the adapters know from the platform interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/accessibility.h"

namespace quillet::platform {

// Safe to call from any thread; calls are serialised, and each call into an application gives up
// after about a second, so a hung application costs seconds, not a hang.
class AtspiAccessibility {
public:
    AtspiAccessibility();
    ~AtspiAccessibility();
    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    // Always succeeds; reads fail with AX_ERROR_CANNOT_COMPLETE while no application with this
    // process id exposes a tree, which is looked up afresh at each read.
    AXElement create_application_element(std::int64_t pid);
    // AX_ERROR_API_DISABLED while the accessibility bus is unreachable; AX_ERROR_INVALID_UI_ELEMENT
    // for an element whose application quit or that went away.
    AXResult copy_attribute_value(const AXElement& element, std::string_view attribute);
    // AX_FOCUSED true focuses the element; anything else is AX_ERROR_ATTRIBUTE_UNSUPPORTED.
    int set_attribute_value(const AXElement& element, std::string_view attribute, bool value);
    AXResult is_attribute_settable(const AXElement& element, std::string_view attribute);
    // A search through the element's Collection; nothing when it must be walked instead.
    std::optional<AXSearch> find_elements(const AXElement& root, const AXMatch& match);
    // The accessibility bus is reachable. Whether a program exposes its tree is that program's
    // matter (it reads the desktop's switch when it starts), not a permission of this one.
    bool bus_reachable();
};

}  // namespace quillet::platform
