// Element references. An object element keeps its bus name and path apart from libatspi's object,
// which forgets its application once that quits, so that comparing never calls libatspi.
#include "platform/native/atspi/atspi_element.h"

#include <string>

#include <atspi/atspi.h>

#include "platform/native/atspi/atspi_connection.h"

namespace quillet::platform {

namespace {

// Keeps only a number and no libatspi object, so it can be made, compared and destroyed without
// atspi_lock().
class ApplicationRef final : public ElementRef {
public:
    explicit ApplicationRef(std::int64_t process)
        : pid(process)
    {
    }

    // The cast fails for an ObjectRef, so an application element never equals an object element,
    // even one holding that application's root object.
    bool same_element(const ElementRef& other) const override
    {
        const auto* app = dynamic_cast<const ApplicationRef*>(&other);
        return app != nullptr && app->pid == pid;
    }

    const std::int64_t pid;
};

class ObjectRef final : public ElementRef {
public:
    // Takes its own reference and copies the identity strings right away. An object without an
    // application gets an empty bus name, since there is no structure to read it from.
    explicit ObjectRef(AtspiAccessible* accessible)
        : object(ATSPI_ACCESSIBLE(g_object_ref(accessible)))
        , bus_name(accessible->parent.app != nullptr ? accessible->parent.app->bus_name : "")
        , path(accessible->parent.path)
    {
    }

    ~ObjectRef() override
    {
        // The last holder of an element may let go of it outside any libatspi call, so the
        // destructor takes the lock itself instead of expecting it from the caller.
        std::lock_guard lock(atspi_lock());
        g_object_unref(object);
    }

    // A copy would share the single reference taken in the constructor, and the two destructors
    // would release it twice.
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;

    // Compares by value, not by pointer: two refs made separately with bus name ":1.42" and the
    // same path are equal, while the same path under ":1.43" is another element.
    bool same_element(const ElementRef& other) const override
    {
        const auto* held = dynamic_cast<const ObjectRef*>(&other);
        return held != nullptr && held->bus_name == bus_name && held->path == path;
    }

    AtspiAccessible* const object;
    const std::string bus_name;
    const std::string path;
};

}  // namespace

AXElement make_application_element(std::int64_t pid)
{
    return AXElement(std::make_shared<ApplicationRef>(pid));
}

AXElement make_object_element(AtspiAccessible* object)
{
    return AXElement(std::make_shared<ObjectRef>(object));
}

std::optional<std::int64_t> application_pid(const AXElement& element)
{
    const auto* app = dynamic_cast<const ApplicationRef*>(&element.ref());
    return app != nullptr ? std::optional(app->pid) : std::nullopt;
}

AtspiAccessible* held_object(const AXElement& element)
{
    // An application element fails this cast and gives nullptr, which is why resolve asks
    // application_pid first.
    const auto* held = dynamic_cast<const ObjectRef*>(&element.ref());
    return held != nullptr ? held->object : nullptr;
}

}  // namespace quillet::platform
