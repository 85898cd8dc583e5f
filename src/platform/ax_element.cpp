/*
 * Compares element references and unpacks attribute values by kind. The typed reads share one
 * helper that copies the value out only when the variant holds exactly that type; nothing is
 * converted, so a flag does not read as text.
 */
#include "platform/ax_element.h"

namespace quillet::platform {

namespace {

template <typename T> std::optional<T> get_as(const AXValue& value)
{
    if (const auto* held = std::get_if<T>(&value))
        return *held;
    return std::nullopt;
}

}  // namespace

AXElement::AXElement(std::shared_ptr<const ElementRef> ref)
    : ref_(std::move(ref))
{
}

bool AXElement::operator==(const AXElement& other) const
{
    // The same pointer settles it at once; otherwise the references decide, since two separate
    // ones can stand for the same element.
    return ref_ == other.ref_ || ref_->same_element(*other.ref_);
}

std::optional<std::string> as_string(const AXValue& value)
{
    return get_as<std::string>(value);
}

std::optional<bool> as_bool(const AXValue& value)
{
    return get_as<bool>(value);
}

std::optional<AXSize> as_size(const AXValue& value)
{
    return get_as<AXSize>(value);
}

std::optional<AXPoint> as_point(const AXValue& value)
{
    return get_as<AXPoint>(value);
}

std::optional<std::vector<AXElement>> as_elements(const AXValue& value)
{
    return get_as<std::vector<AXElement>>(value);
}

}  // namespace quillet::platform
