// Accessibility elements and attribute values as the platform hands them out: opaque references
// into another application's tree, and the few kinds of value the program reads from them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/geometry.h"

namespace quillet::platform {

// The attribute names the program reads; every desktop maps its own tree onto them.
inline constexpr const char* AX_ROLE = "AXRole";
inline constexpr const char* AX_VALUE = "AXValue";
inline constexpr const char* AX_TITLE = "AXTitle";
inline constexpr const char* AX_IDENTIFIER = "AXIdentifier";
inline constexpr const char* AX_CHILDREN = "AXChildren";
inline constexpr const char* AX_WINDOWS = "AXWindows";
inline constexpr const char* AX_POSITION = "AXPosition";
inline constexpr const char* AX_SIZE = "AXSize";
inline constexpr const char* AX_FOCUSED = "AXFocused";
inline constexpr const char* AX_ENABLED = "AXEnabled";

// The outcome codes of the accessibility calls: success, an element that went away, a program
// that did not answer, an attribute the element lacks, no permission, no value.
inline constexpr int AX_ERROR_SUCCESS = 0;
inline constexpr int AX_ERROR_INVALID_UI_ELEMENT = -25202;
inline constexpr int AX_ERROR_CANNOT_COMPLETE = -25204;
inline constexpr int AX_ERROR_ATTRIBUTE_UNSUPPORTED = -25205;
inline constexpr int AX_ERROR_API_DISABLED = -25211;
inline constexpr int AX_ERROR_NO_VALUE = -25212;

// What an implementation keeps behind an element.
class ElementRef {
public:
    virtual ~ElementRef() = default;
    // True when both refer to the same element of the same application.
    virtual bool same_element(const ElementRef& other) const = 0;
};

// A reference to one element of an application's tree. It may go stale when the application
// changes or quits; calls on a stale element fail with an error code rather than throwing.
class AXElement {
public:
    explicit AXElement(std::shared_ptr<const ElementRef> ref);

    const ElementRef& ref() const { return *ref_; }
    bool operator==(const AXElement& other) const;

private:
    std::shared_ptr<const ElementRef> ref_;
};

// A position value in global points, origin top left.
using AXPoint = PointF;

struct AXSize {
    double width = 0;
    double height = 0;

    bool operator==(const AXSize&) const = default;
};

// A copied attribute value: text, a flag, a point or size, one element or a list.
using AXValue
    = std::variant<std::monostate, bool, std::string, AXPoint, AXSize, AXElement, std::vector<AXElement>>;

// The outcome of an attribute read: the error code and, on success, the value.
struct AXResult {
    int error = AX_ERROR_SUCCESS;
    AXValue value;
};

// Typed reads of a copied value; nothing when it is another kind.
std::optional<std::string> as_string(const AXValue& value);
std::optional<bool> as_bool(const AXValue& value);
std::optional<AXSize> as_size(const AXValue& value);
std::optional<AXPoint> as_point(const AXValue& value);
std::optional<std::vector<AXElement>> as_elements(const AXValue& value);

}  // namespace quillet::platform
