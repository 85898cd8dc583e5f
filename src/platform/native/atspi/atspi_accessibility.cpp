// AtspiAccessibility: resolves an element to its AT-SPI object under the libatspi lock and hands
// the call to the reads.
#include "platform/native/atspi/atspi_accessibility.h"

#include <atspi/atspi.h>

#include "platform/native/atspi/atspi_collection.h"
#include "platform/native/atspi/atspi_connection.h"
#include "platform/native/atspi/atspi_desktop.h"
#include "platform/native/atspi/atspi_element.h"
#include "platform/native/atspi/atspi_reads.h"

namespace quillet::platform {

namespace {

// The object a call goes to, or the error code the call gives.
struct Target {
    int error = AX_ERROR_SUCCESS;
    // Borrowed from application below or from the element itself, so it must not outlive either.
    AtspiAccessible* object = nullptr;
    GObjectPtr<AtspiAccessible> application;  // keeps a looked-up application alive for the call
};

Target failed(int error)
{
    Target target;
    target.error = error;
    return target;
}

// Call with atspi_lock() held. An application element is looked up on the bus by process id, while
// an object element yields the object it already holds.
Target resolve(const AXElement& element)
{
    // Checked first so that an unreachable bus is reported as such and not as a missing
    // application; it also handles pending bus traffic before the read.
    if (!atspi_connected())
        return failed(AX_ERROR_API_DISABLED);
    Target target;
    if (const auto pid = application_pid(element)) {
        target.application = find_application(*pid);
        if (!target.application)
            return failed(AX_ERROR_CANNOT_COMPLETE);
        target.object = target.application.get();
        return target;
    }
    target.object = held_object(element);
    // A plain target would be copied by the conditional operator; the move hands its application
    // pointer over instead.
    return target.object != nullptr ? std::move(target) : failed(AX_ERROR_INVALID_UI_ELEMENT);
}

}  // namespace

AtspiAccessibility::AtspiAccessibility() = default;

AtspiAccessibility::~AtspiAccessibility() = default;

AXElement AtspiAccessibility::create_application_element(std::int64_t pid)
{
    return make_application_element(pid);
}

AXResult AtspiAccessibility::copy_attribute_value(const AXElement& element, std::string_view attribute)
{
    // Declared before target, so it is released after it: a looked-up application is then
    // unreferenced while the lock is still held.
    std::lock_guard lock(atspi_lock());
    const Target target = resolve(element);
    if (target.error != AX_ERROR_SUCCESS)
        return { target.error, {} };
    return read_attribute(target.object, attribute);
}

int AtspiAccessibility::set_attribute_value(const AXElement& element, std::string_view attribute, bool value)
{
    // Decided before the lock and the bus are touched, so AX_FOCUSED with false gives this code
    // even while the bus is unreachable.
    if (attribute != AX_FOCUSED || !value)
        return AX_ERROR_ATTRIBUTE_UNSUPPORTED;
    std::lock_guard lock(atspi_lock());
    const Target target = resolve(element);
    return target.error != AX_ERROR_SUCCESS ? target.error : grab_focus(target.object);
}

AXResult AtspiAccessibility::is_attribute_settable(const AXElement& element, std::string_view attribute)
{
    std::lock_guard lock(atspi_lock());
    const Target target = resolve(element);
    if (target.error != AX_ERROR_SUCCESS)
        return { target.error, {} };
    return read_settable(target.object, attribute);
}

std::optional<AXSearch> AtspiAccessibility::find_elements(const AXElement& root, const AXMatch& match)
{
    std::lock_guard lock(atspi_lock());
    const Target target = resolve(root);
    if (target.error != AX_ERROR_SUCCESS)
        return AXSearch { target.error, {} };
    return collection_search(target.object, match);
}

bool AtspiAccessibility::bus_reachable()
{
    std::lock_guard lock(atspi_lock());
    return atspi_connected();
}

}  // namespace quillet::platform
