// Attribute reads. Each starts with the role, which is a plain method call: it tells whether the
// object still answers (libatspi's property reads report no error when a call times out) and the
// role decides what AXValue and AXWindows mean.
#include "platform/native/atspi/atspi_reads.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <atspi/atspi.h>

#include "platform/native/atspi/atspi_connection.h"
#include "platform/native/atspi/atspi_element.h"
#include "platform/native/atspi/atspi_owned.h"
#include "platform/native/atspi/atspi_roles.h"

namespace quillet::platform {

namespace {

AXResult ok(AXValue value)
{
    return { AX_ERROR_SUCCESS, std::move(value) };
}

// The value stays default-constructed, so a caller has to check the code before it unpacks
// anything.
AXResult fail(int error)
{
    return { error, {} };
}

// Takes a string libatspi allocated.
std::string take_string(gchar* text)
{
    // Copies before the free. Null becomes an empty string and g_free accepts null, so callers can
    // pass the result of a failed call straight in and look at the error afterwards.
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

// An empty string counts as absent: "" gives AX_ERROR_NO_VALUE, "Send" gives success.
AXResult text_or_no_value(std::string text)
{
    return text.empty() ? fail(AX_ERROR_NO_VALUE) : ok(std::move(text));
}

// What a reader gets once probe() has succeeded: the object, borrowed from the caller, and the
// role already fetched, so that no reader asks for it again.
struct Read {
    AtspiAccessible* object;
    AtspiRole role;
};

// Fetches the states once and lends them to the callback. The set is released when this function
// returns, so the callback must not keep the pointer.
AXResult read_states(const Read& read, const std::function<AXResult(AtspiStateSet*)>& use)
{
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(read.object));
    if (!states)
        return fail(failure_code(read.object));
    return use(states.get());
}

// Needs the states as well as the role: ATSPI_ROLE_TEXT gives "AXStaticText" without EDITABLE,
// "AXTextField" with it, and "AXTextArea" with MULTI_LINE on top.
std::string role_name(AtspiRole role, AtspiStateSet* states)
{
    return ax_role_name({ .role = static_cast<std::uint32_t>(role),
        .editable = atspi_state_set_contains(states, ATSPI_STATE_EDITABLE) != 0,
        .multi_line = atspi_state_set_contains(states, ATSPI_STATE_MULTI_LINE) != 0 });
}

AXResult read_role(const Read& read)
{
    return read_states(read, [&](AtspiStateSet* states) { return ok(role_name(read.role, states)); });
}

// Also serves as the fallback of read_value, so an empty name there ends as AX_ERROR_NO_VALUE too.
AXResult read_name(const Read& read)
{
    GError* error = nullptr;
    std::string name = take_string(atspi_accessible_get_name(read.object, &error));
    if (error != nullptr) {
        GErrorPtr owned(error);
        return fail(failure_code(read.object));
    }
    return text_or_no_value(std::move(name));
}

// The whole text through the Text interface; AX_ERROR_NO_VALUE for an object without one.
AXResult read_text(AtspiAccessible* object)
{
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(object));
    if (!text)
        return fail(AX_ERROR_NO_VALUE);
    GError* error = nullptr;
    const gint count = atspi_text_get_character_count(text.get(), &error);
    std::string value;
    // Asks for the text only when the count succeeded: count is the end offset, and a GError that
    // is already set must not be passed to a second call.
    if (error == nullptr)
        value = take_string(atspi_text_get_text(text.get(), 0, count, &error));
    if (error != nullptr) {
        GErrorPtr owned(error);
        return fail(failure_code(object));
    }
    // Empty text is a success here, unlike an empty name, so an input the user has cleared reads
    // as "" and not as a missing value.
    return ok(std::move(value));
}

// Inputs give their text; static text its text, else its name (labels often carry only a name).
AXResult read_value(const Read& read)
{
    return read_states(read, [&](AtspiStateSet* states) {
        // Decides on the mapped name, not the raw role, so that a value is given for exactly the
        // elements that AXRole reports as text.
        const std::string role = role_name(read.role, states);
        if (role == "AXTextArea" || role == "AXTextField")
            return read_text(read.object);
        if (role != "AXStaticText")
            return fail(AX_ERROR_NO_VALUE);
        AXResult text = read_text(read.object);
        // The fallback covers three cases: no Text interface, a failed text read and an empty
        // text. If the application has stopped answering, read_name makes its own call and reports
        // its own error.
        if (text.error == AX_ERROR_SUCCESS && !std::get<std::string>(text.value).empty())
            return text;
        return read_name(read);
    });
}

// An empty or null id gives AX_ERROR_ATTRIBUTE_UNSUPPORTED, not the AX_ERROR_NO_VALUE that an
// empty title gives. A GError is only released; its code does not reach the caller.
AXResult read_identifier(const Read& read)
{
    GError* error = nullptr;
    std::string id = take_string(atspi_accessible_get_accessible_id(read.object, &error));
    GErrorPtr owned(error);
    return id.empty() ? fail(AX_ERROR_ATTRIBUTE_UNSUPPORTED) : ok(std::move(id));
}

// Children in order, at most MAX_CHILDREN.
AXResult read_children(const Read& read)
{
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(read.object, &error);
    GErrorPtr owned(error);
    // A negative count is treated as a failure even without a GError. The error is still valid to
    // test here, since owned frees it only on return.
    if (count < 0 || error != nullptr)
        return fail(failure_code(read.object));
    std::vector<AXElement> children;
    // With 5000 children the loop makes 2000 calls and returns success; nothing in the result says
    // that it was cut.
    for (int i = 0; i < std::min(count, MAX_CHILDREN); ++i) {
        GError* child_error = nullptr;
        GObjectPtr<AtspiAccessible> child(atspi_accessible_get_child_at_index(read.object, i, &child_error));
        // One failed child fails the whole read, so a caller never takes a partial list for a
        // complete one.
        if (child_error != nullptr) {
            GErrorPtr owned_child(child_error);
            return fail(failure_code(read.object));
        }
        // A null child without an error is skipped, so the list can be shorter than count and an
        // index in it need not be the AT-SPI index. The local reference is dropped at the end of
        // each turn, after the element has been made.
        if (child)
            children.push_back(make_object_element(child.get()));
    }
    return ok(std::move(children));
}

// An application's children are its top-level windows. Their role does not tell: a bare Qt widget
// shown as a window is a "filler".
AXResult read_windows(const Read& read)
{
    return read.role == ATSPI_ROLE_APPLICATION ? read_children(read) : fail(AX_ERROR_ATTRIBUTE_UNSUPPORTED);
}

// One call returns the whole rectangle; the flag picks which half to report. AXPosition and AXSize
// are therefore two separate calls, and a window that moves between them can give values from
// different moments.
AXResult read_extents(const Read& read, bool position)
{
    GObjectPtr<AtspiComponent> component(atspi_accessible_get_component_iface(read.object));
    if (!component)
        return fail(AX_ERROR_ATTRIBUTE_UNSUPPORTED);
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error);
    // Copied out so that the rectangle can be freed before the checks, on success and failure
    // alike. The zeros used for a null rectangle are never returned, as the test below fails that
    // case.
    const AtspiRect box = rect != nullptr ? *rect : AtspiRect {};
    g_free(rect);
    if (error != nullptr || rect == nullptr) {
        GErrorPtr owned(error);
        return fail(failure_code(read.object));
    }
    if (position)
        return ok(AXPoint { static_cast<double>(box.x), static_cast<double>(box.y) });
    return ok(AXSize { static_cast<double>(box.width), static_cast<double>(box.height) });
}

// Gives a bool: an unset state is a successful false, and only a state set that could not be
// fetched is an error.
AXResult read_state(const Read& read, AtspiStateType state)
{
    return read_states(
        read, [state](AtspiStateSet* states) { return ok(atspi_state_set_contains(states, state) != 0); });
}

using Reader = AXResult (*)(const Read&);

// Lambdas without captures convert to the plain function pointer, which lets the table be
// constexpr. Raise the 10 when adding a row, and never above the number of rows: a spare entry
// would have a null name, which read_attribute would compare against.
constexpr std::array<std::pair<const char*, Reader>, 10> READERS { {
    { AX_ROLE, read_role },
    { AX_VALUE, read_value },
    { AX_TITLE, read_name },
    { AX_IDENTIFIER, read_identifier },
    { AX_CHILDREN, read_children },
    { AX_WINDOWS, read_windows },
    { AX_POSITION, [](const Read& read) { return read_extents(read, true); } },
    { AX_SIZE, [](const Read& read) { return read_extents(read, false); } },
    { AX_FOCUSED, [](const Read& read) { return read_state(read, ATSPI_STATE_FOCUSED); } },
    { AX_ENABLED, [](const Read& read) { return read_state(read, ATSPI_STATE_ENABLED); } },
} };

// The role, or the error code when the object does not answer.
std::pair<AtspiRole, int> probe(AtspiAccessible* object)
{
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    if (error == nullptr)
        return { role, AX_ERROR_SUCCESS };
    GErrorPtr owned(error);
    return { role, failure_code(object) };
}

}  // namespace

// The element is gone when its application left the bus (or libatspi already dropped it);
// otherwise the application did not answer in time or could not complete the call.
int failure_code(AtspiAccessible* object)
{
    // The tests run in this order because bus_name may only be read once app is known to exist. A
    // null app or bus already means the element is gone, and only then is the bus asked about the
    // name.
    const AtspiApplication* app = object->parent.app;
    if (app == nullptr || app->bus == nullptr || !bus_name_has_owner(app->bus_name))
        return AX_ERROR_INVALID_UI_ELEMENT;
    return AX_ERROR_CANNOT_COMPLETE;
}

AXResult read_static_text(AtspiAccessible* object)
{
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(object));
    if (text) {
        GError* error = nullptr;
        // An end offset of -1 is the end of the text: one call instead of two.
        std::string value = take_string(atspi_text_get_text(text.get(), 0, -1, &error));
        if (error != nullptr) {
            GErrorPtr owned(error);
            return fail(failure_code(object));
        }
        if (!value.empty())
            return ok(std::move(value));
    }
    return read_name(Read { object, ATSPI_ROLE_LABEL });
}

AXResult read_attribute(AtspiAccessible* object, std::string_view attribute)
{
    const auto reader = std::find_if(
        READERS.begin(), READERS.end(), [&](const auto& entry) { return attribute == entry.first; });
    // Looked up before the probe, so an unknown attribute costs no call to the application, and
    // gives the same code whether or not the object still answers.
    if (reader == READERS.end())
        return fail(AX_ERROR_ATTRIBUTE_UNSUPPORTED);
    const auto [role, error] = probe(object);
    if (error != AX_ERROR_SUCCESS)
        return fail(error);
    return reader->second(Read { object, role });
}

AXResult read_settable(AtspiAccessible* object, std::string_view attribute)
{
    // Probes even for attributes that end in a plain false, so that a dead object gives an error
    // and not "not settable".
    const auto [role, error] = probe(object);
    if (error != AX_ERROR_SUCCESS)
        return fail(error);
    if (attribute == AX_VALUE)
        return read_state(Read { object, role }, ATSPI_STATE_EDITABLE);
    if (attribute == AX_FOCUSED)
        return read_state(Read { object, role }, ATSPI_STATE_FOCUSABLE);
    return ok(false);
}

int grab_focus(AtspiAccessible* object)
{
    if (const int error = probe(object).second; error != AX_ERROR_SUCCESS)
        return error;
    GObjectPtr<AtspiComponent> component(atspi_accessible_get_component_iface(object));
    if (!component)
        return AX_ERROR_ATTRIBUTE_UNSUPPORTED;
    GError* error = nullptr;
    // Two kinds of refusal: a GError goes through failure_code, which tells a vanished application
    // from a slow one, while a plain false from a completed call is AX_ERROR_CANNOT_COMPLETE.
    const bool focused = atspi_component_grab_focus(component.get(), &error) != 0;
    GErrorPtr owned(error);
    if (error != nullptr)
        return failure_code(object);
    return focused ? AX_ERROR_SUCCESS : AX_ERROR_CANNOT_COMPLETE;
}

}  // namespace quillet::platform
