// The simulated desktop's input side: posted keys and clicks, Return sent to a program, the
// user's own mouse, and the pasteboard. Posted events need the Accessibility permission to have
// any effect.
#include "platform/sim/simulated_desktop.h"

#include <QBuffer>

#include "platform/sim/chat_layout.h"
#include "platform/sim/desktop_change.h"
#include "platform/sim/desktop_state.h"

namespace quillet::platform {

namespace {

// The band at the top of a window by which the user can drag it.
constexpr double TITLE_BAR_HEIGHT = 60;

const char* key_name(Key key)
{
    switch (key) {
    case Key::A:
        return "A";
    case Key::V:
        return "V";
    case Key::Return:
        return "Return";
    }
    return "";
}

Json modifier_names(Modifiers modifiers)
{
    Json names = Json::array();
    if (modifiers.has(Modifier::Primary))
        names.push_back("primary");
    return names;
}

const char* mouse_type_name(MouseEventType type)
{
    switch (type) {
    case MouseEventType::LeftMouseDown:
        return "left_down";
    case MouseEventType::LeftMouseUp:
        return "left_up";
    case MouseEventType::LeftMouseDragged:
        return "left_dragged";
    }
    return "";
}

Json point_detail(MouseEventType type, PointF point)
{
    return { { "type", mouse_type_name(type) }, { "x", point.x }, { "y", point.y } };
}

// A click activates the window's application; in WeChat's main window it also moves the
// keyboard focus into the input area or out of it.
void click(DesktopState& state, PointF point, const char* by)
{
    const SimWindow* window = window_at(state, point);
    // Bare desktop and windows on other layers ignore the click; a window without a layer counts
    // as layer 0.
    if (window == nullptr || window->layer.value_or(0) != 0)
        return;
    SimApp* app = state.running_app(window->owner_pid);
    if (state.frontmost != app->pid)
        activate(state, app->pid, by);
    // For the other clients, and for any window but the main one, the click ends with the
    // activation and sets no focus here.
    if (!app->client || app->client->kind != ClientKind::Wechat || app->main_window != window->number)
        return;
    const RectF frame = window->rect();
    // The layout counts from the window's corner but the click from the screen's, so the area is
    // shifted by the frame. In a window at (200, 100), an area starting at (250, 500) is tested
    // from (450, 600).
    RectF input = wechat_input_area(frame.width, frame.height);
    input.x += frame.x;
    input.y += frame.y;
    // Node 0 means that there is no input, so a click there takes the focus away even inside the
    // area.
    const bool in_input = app->client->input_node != 0 && input.contains(point);
    app->focused = in_input ? app->client->input_node : 0;
    if (in_input)
        state.journal.record(
            "focus", { { "app", app->label() }, { "role", "AXTextArea" }, { "by", "click" } });
}

void put_on_pasteboard(DesktopState& state, const std::string& type, QByteArray data, Json detail)
{
    // One item is kept per type: a write replaces the earlier one of its type and leaves the other
    // types standing until pasteboard_clear.
    std::erase_if(state.pasteboard, [&type](const PasteboardItem& item) { return item.type == type; });
    state.pasteboard.push_back({ type, std::move(data) });
    detail["type"] = type;
    state.journal.record("pasteboard_write", std::move(detail));
}

}  // namespace

void SimulatedDesktop::post_key_event(Key key, bool key_down, Modifiers modifiers)
{
    const Change change(*this);
    Json detail
        = { { "key", key_name(key) }, { "down", key_down }, { "modifiers", modifier_names(modifiers) } };
    if (const SimApp* front = state_->frontmost_app())
        detail["target"] = front->label();
    // The entry comes before the paste, so a step fault waiting for "key" acts first: after
    // TakeFocus the paste meets the program that took the front, though the entry's target names
    // the earlier one.
    state_->journal.record("key", std::move(detail));
    // Only Primary+V does anything: the clients drop a posted bare Return.
    if (state_->permissions.accessibility && key_down && key == Key::V && modifiers.has(Modifier::Primary))
        paste_into_frontmost(*state_);
}

void SimulatedDesktop::post_mouse_event(MouseEventType type, PointF point)
{
    const Change change(*this);
    state_->journal.record("mouse", point_detail(type, point));
    state_->mouse = point;
    if (state_->permissions.accessibility && type == MouseEventType::LeftMouseDown)
        click(*state_, point, "click");
}

bool SimulatedDesktop::send_return(const std::string& process)
{
    const Change change(*this);
    state_->journal.record("return", { { "process", process } });
    // Looked up after the entry, so that a fault due at "return" counts: if another program takes
    // the front there, the names differ and nothing is sent.
    SimApp* front = state_->frontmost_app();
    if (!state_->permissions.accessibility || front == nullptr || front->effective_process_name() != process)
        return false;
    send_input(*state_, *front);
    return true;
}

// Unlike the posted events, the user's mouse needs no Accessibility permission. The desktop
// changes in an inner scope, whose end releases the mutex and tells the change listeners; the
// monitors are called after that, from a copy of the list.
void SimulatedDesktop::user_mouse(MouseEventType type, PointF point)
{
    std::vector<MouseMonitorHandler> handlers;
    {
        const Change change(*this);
        DesktopState& state = *state_;
        state.journal.record("user_mouse", point_detail(type, point));
        state.mouse = point;
        if (type == MouseEventType::LeftMouseDown) {
            state.drag.reset();
            click(state, point, "user");
            // Searched again after the click, since activating the program, or a fault set off by
            // it, may have changed the windows.
            const SimWindow* window = window_at(state, point);
            if (window != nullptr && window->layer.value_or(0) == 0
                && point.y <= window->rect().y + TITLE_BAR_HEIGHT)
                state.drag
                    = WindowDrag { window->number, window->rect().x - point.x, window->rect().y - point.y };
        } else if (type == MouseEventType::LeftMouseDragged && state.drag) {
            // The window may have closed since the press; the drag then moves nothing.
            if (SimWindow* window = state.window(state.drag->number)) {
                // The offsets are the window's corner less the press point, which keeps the window
                // in place under the pointer: pressed at x 130 in a window at 100, dx is -30, and
                // a drag to 200 puts the window at 170.
                window->bounds.x = point.x + state.drag->dx;
                window->bounds.y = point.y + state.drag->dy;
                ++state.revision;
            }
        } else if (type == MouseEventType::LeftMouseUp) {
            state.drag.reset();
        }
        for (const auto& [handle, handler] : state.monitors)
            handlers.push_back(handler);
    }
    // Outside the lock: monitors read the window list and the mouse location themselves.
    for (const MouseMonitorHandler& handler : handlers)
        handler(type);
}

void SimulatedDesktop::pasteboard_clear()
{
    const std::lock_guard lock(mutex_);
    state_->pasteboard.clear();
    state_->journal.record("pasteboard_clear", Json::object());
}

void SimulatedDesktop::pasteboard_set_string(const std::string& text, const std::string& type)
{
    const std::lock_guard lock(mutex_);
    put_on_pasteboard(*state_, type, QByteArray::fromStdString(text), { { "text", text } });
}

void SimulatedDesktop::pasteboard_set_data(const QByteArray& data, const std::string& type)
{
    const std::lock_guard lock(mutex_);
    put_on_pasteboard(*state_, type, data, picture_detail(data));
}

void SimulatedDesktop::pasteboard_write_image(const QImage& image)
{
    // The picture is encoded before the lock is taken, so that other calls on the desktop need not
    // wait for it.
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "TIFF");
    const std::lock_guard lock(mutex_);
    // The bytes are copied, not moved, because picture_detail reads them in the same call and the
    // order in which arguments are evaluated is not fixed.
    put_on_pasteboard(*state_, PASTEBOARD_TYPE_TIFF, tiff, picture_detail(tiff));
}

std::optional<std::string> SimulatedDesktop::pasteboard_string(const std::string& type)
{
    const std::lock_guard lock(mutex_);
    // An empty text is still an item and comes back as an empty string; nullopt means that nothing
    // is stored under the type.
    if (const PasteboardItem* item = state_->pasteboard_item(type))
        return item->data.toStdString();
    return std::nullopt;
}

}  // namespace quillet::platform
