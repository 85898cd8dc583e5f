// Other programs' accessibility trees: the root element of a process, and reads and writes of
// its elements' attributes. Every call may come from any thread; a call into a program that does
// not answer gives up with an error after a bounded wait (about a second on X11).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ax_element.h"

namespace quillet::platform {

class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The root element of the process's tree. It always succeeds; reads on it fail while the
    // process is gone or exposes no tree.
    virtual AXElement create_application_element(std::int64_t pid) = 0;
    // One attribute of an element (AX_ROLE, AX_VALUE, AX_CHILDREN, ...): AX_ERROR_SUCCESS and the
    // value, or an error code and no value. Children and windows come in on-screen tree order.
    // AX_ERROR_API_DISABLED for every read while accessibility_enabled() is false;
    // AX_ERROR_INVALID_UI_ELEMENT for an element that went away; AX_ERROR_NO_VALUE or
    // AX_ERROR_ATTRIBUTE_UNSUPPORTED when the element has no such value.
    virtual AXResult copy_attribute_value(const AXElement& element, std::string_view attribute) = 0;
    // Writes a flag and returns the error code. Only AX_FOCUSED is written (anything else gives
    // AX_ERROR_ATTRIBUTE_UNSUPPORTED); true gives the element keyboard focus.
    virtual int set_attribute_value(const AXElement& element, std::string_view attribute, bool value) = 0;
    // Whether an attribute can be written: on success the value is a flag, true for AX_VALUE of an
    // input that takes text and AX_FOCUSED of a focusable element. Errors as for reads.
    virtual AXResult is_attribute_settable(const AXElement& element, std::string_view attribute) = 0;
};

}  // namespace quillet::platform
