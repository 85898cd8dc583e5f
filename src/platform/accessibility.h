// The accessibility service (HIServices): application elements and attribute reads and writes
// on other applications' trees.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ax_element.h"

namespace quillet::platform {

class Accessibility {
public:
    virtual ~Accessibility() = default;

    // AXUIElementCreateApplication: the root element of a process's tree. It always succeeds;
    // reads on it fail when the process is gone.
    virtual AXElement create_application_element(std::int64_t pid) = 0;
    // AXUIElementCopyAttributeValue. Children and windows come in on-screen tree order; without
    // the Accessibility permission every read gives AX_ERROR_API_DISABLED.
    virtual AXResult copy_attribute_value(const AXElement& element, std::string_view attribute) = 0;
    // AXUIElementSetAttributeValue with a flag (AX_FOCUSED true gives the element keyboard focus).
    virtual int set_attribute_value(const AXElement& element, std::string_view attribute, bool value) = 0;
    // AXUIElementIsAttributeSettable: on success the value is a flag, true when the attribute
    // can be written (AX_VALUE of an input that takes text, AX_FOCUSED of a focusable element).
    virtual AXResult is_attribute_settable(const AXElement& element, std::string_view attribute) = 0;
};

}  // namespace quillet::platform
