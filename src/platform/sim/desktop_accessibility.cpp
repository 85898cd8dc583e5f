// The simulated desktop's accessibility service: element handles that name (desktop, process,
// node), attribute reads that fail as the real calls do, and focusing.
#include "platform/sim/simulated_desktop.h"

#include "platform/sim/desktop_state.h"

namespace quillet::platform {

namespace {

// Each read hands out new handles, so identity lies in the three ids and not in the object. A
// handle holds no pointer into the desktop and may outlive the window or program it names; resolve
// looks it up again at each call.
class SimElementRef final : public ElementRef {
public:
    SimElementRef(std::uint64_t desktop_serial, std::int64_t process, NodeId node_id)
        : serial(desktop_serial)
        , pid(process)
        , node(node_id)
    {
    }

    bool same_element(const ElementRef& other) const override
    {
        const auto* sim = dynamic_cast<const SimElementRef*>(&other);
        return sim != nullptr && sim->serial == serial && sim->pid == pid && sim->node == node;
    }

    std::uint64_t serial;
    std::int64_t pid;
    NodeId node;
};

AXElement make_element(const DesktopState& state, std::int64_t pid, NodeId node)
{
    return AXElement(std::make_shared<SimElementRef>(state.serial, pid, node));
}

// An element resolved against the live desktop, or the error a call on it gives.
struct Resolved {
    int error = AX_ERROR_SUCCESS;
    SimApp* app = nullptr;
    AXNode* node = nullptr;
    NodeId id = 0;
};

// The first check that fails decides the error: permission, foreign handle, ended program, hung
// program, missing node, broken node. The pointers are set only on success and lead into the live
// state, so use them under the same hold of the mutex and do not store them.
Resolved resolve(DesktopState& state, const AXElement& element)
{
    if (!state.permissions.accessibility)
        return { AX_ERROR_API_DISABLED };
    const auto* ref = dynamic_cast<const SimElementRef*>(&element.ref());
    if (ref == nullptr || ref->serial != state.serial)
        return { AX_ERROR_INVALID_UI_ELEMENT };
    SimApp* app = state.running_app(ref->pid);
    if (app == nullptr)
        return { AX_ERROR_CANNOT_COMPLETE };
    // Tested before the node is looked up, so even a handle whose node is gone costs the full
    // wait: three reads move the journal on by 3.0 seconds.
    if (is_hung(state, app->pid)) {
        state.journal.advance(HUNG_CALL_SECONDS);
        return { AX_ERROR_CANNOT_COMPLETE };
    }
    AXNode* node = state.tree.find(ref->node);
    // The pid is compared as well, so that a handle cannot reach another process's node by its id
    // alone.
    if (node == nullptr || node->pid != ref->pid)
        return { AX_ERROR_INVALID_UI_ELEMENT };
    if (node->broken)
        return { AX_ERROR_CANNOT_COMPLETE };
    return { AX_ERROR_SUCCESS, app, node, ref->node };
}

AXResult ok(AXValue value)
{
    return { AX_ERROR_SUCCESS, std::move(value) };
}

AXResult text_or_no_value(const std::optional<std::string>& text)
{
    // An empty string is still a value and succeeds; only an unset one gives AX_ERROR_NO_VALUE.
    return text ? ok(*text) : AXResult { AX_ERROR_NO_VALUE, {} };
}

std::vector<AXElement> window_elements(const DesktopState& state, const SimApp& app)
{
    std::vector<AXElement> elements;
    // Such a program shows an empty list, not an error, until it is frontmost; a caller has to
    // activate it before looking for its windows.
    if (app.ax_windows_need_front && state.frontmost != app.pid)
        return elements;
    for (const SimWindow& window : state.windows) {
        // The layer is optional, and an unset one does not equal 0, so such a window is left out
        // too.
        if (window.owner_pid == app.pid && window.layer == 0)
            elements.push_back(make_element(state, app.pid, window.node));
    }
    return elements;
}

AXResult read_application(const DesktopState& state, const SimApp& app, std::string_view attribute)
{
    if (attribute == AX_ROLE)
        return ok(std::string("AXApplication"));
    if (attribute == AX_TITLE)
        return text_or_no_value(app.name);
    if (attribute == AX_WINDOWS || attribute == AX_CHILDREN)
        return ok(window_elements(state, app));
    return { AX_ERROR_ATTRIBUTE_UNSUPPORTED, {} };
}

// Position and size of a node: a window's come from the window list, so that they follow moves.
AXResult read_geometry(DesktopState& state, const AXNode& node, std::string_view attribute)
{
    const bool position = attribute == AX_POSITION;
    // A node tied to a window number does not fall back to its own position and size: once the
    // window has left the list, the read fails as an invalid element.
    if (node.window_number) {
        const SimWindow* window = state.window(*node.window_number);
        if (window == nullptr)
            return { AX_ERROR_INVALID_UI_ELEMENT, {} };
        const RectF frame = window->rect();
        return position ? ok(AXPoint { frame.x, frame.y }) : ok(AXSize { frame.width, frame.height });
    }
    if (position && node.position)
        return ok(*node.position);
    if (!position && node.size)
        return ok(*node.size);
    return { AX_ERROR_ATTRIBUTE_UNSUPPORTED, {} };
}

AXResult read_node(DesktopState& state, const Resolved& found, std::string_view attribute)
{
    const AXNode& node = *found.node;
    if (attribute == AX_ROLE)
        return ok(node.role);
    if (attribute == AX_VALUE) {
        // The input's value is built from the client's pieces at each read, so a change of the
        // input needs no update of the node's own value.
        const ClientState* client = found.app->client ? &*found.app->client : nullptr;
        if (client != nullptr && client->input_node == found.id)
            return ok(client->input_value());
        return text_or_no_value(node.value);
    }
    if (attribute == AX_TITLE)
        return text_or_no_value(node.title);
    if (attribute == AX_IDENTIFIER)
        return text_or_no_value(node.identifier);
    if (attribute == AX_FOCUSED)
        return ok(found.app->focused == found.id);
    if (attribute == AX_ENABLED)
        return ok(node.enabled);
    if (attribute == AX_CHILDREN) {
        std::vector<AXElement> children;
        for (NodeId child : node.children)
            children.push_back(make_element(state, node.pid, child));
        return ok(std::move(children));
    }
    if (attribute == AX_POSITION || attribute == AX_SIZE)
        return read_geometry(state, node, attribute);
    return { AX_ERROR_ATTRIBUTE_UNSUPPORTED, {} };
}

}  // namespace

AXElement SimulatedDesktop::create_application_element(std::int64_t pid)
{
    const std::lock_guard lock(mutex_);
    const SimApp* app = state_->running_app(pid);
    // A pid that is not running still gets a handle, with node 0; the failure shows only when the
    // handle is used and resolve finds no program.
    return make_element(*state_, pid, app != nullptr ? app->root : 0);
}

AXResult SimulatedDesktop::copy_attribute_value(const AXElement& element, std::string_view attribute)
{
    const std::lock_guard lock(mutex_);
    const Resolved found = resolve(*state_, element);
    if (found.error != AX_ERROR_SUCCESS)
        return { found.error, {} };
    // The root answers as the application: its children are taken from the window list, not from
    // the node's children in the tree.
    if (found.id == found.app->root)
        return read_application(*state_, *found.app, attribute);
    return read_node(*state_, found, attribute);
}

int SimulatedDesktop::set_attribute_value(const AXElement& element, std::string_view attribute, bool value)
{
    const std::lock_guard lock(mutex_);
    const Resolved found = resolve(*state_, element);
    if (found.error != AX_ERROR_SUCCESS)
        return found.error;
    if (attribute != AX_FOCUSED)
        return AX_ERROR_ATTRIBUTE_UNSUPPORTED;
    if (value) {
        found.app->focused = found.id;
        // Recorded after the focus is set, because an entry can set off a step fault: CloseWindows
        // played here clears the focus, and an assignment coming later would bring it back.
        state_->journal.record("focus",
            { { "app", found.app->label() }, { "role", found.node->role }, { "by", "accessibility" } });
    } else if (found.app->focused == found.id) {
        // Only the element that holds the focus can give it up; otherwise the call succeeds and
        // changes nothing.
        found.app->focused = 0;
    }
    return AX_ERROR_SUCCESS;
}

AXResult SimulatedDesktop::is_attribute_settable(const AXElement& element, std::string_view attribute)
{
    const std::lock_guard lock(mutex_);
    const Resolved found = resolve(*state_, element);
    if (found.error != AX_ERROR_SUCCESS)
        return { found.error, {} };
    if (found.id == found.app->root)
        return ok(false);
    if (attribute == AX_FOCUSED)
        return ok(true);
    if (attribute == AX_VALUE)
        return ok(found.node->input || found.node->editable);
    return ok(false);
}

}  // namespace quillet::platform
