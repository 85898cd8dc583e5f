/*
 * Builds the live state of a simulated desktop from a parsed scene and carries out the reactions
 * that change it. The constructor fills the accessibility tree, the window list and the
 * applications together, tying them to one another by node id and pid. Stacking order is the order
 * of the window vector, so activation reorders that vector and hit tests walk a sorted view of it.
 * Pasting gathers pieces in a client's input, and sending turns the pieces into chat messages and
 * tree nodes. Activations, pastes and deliveries go to the journal, and visible changes raise the
 * revision.
 */
#include "platform/sim/desktop_state.h"

#include <algorithm>
#include <atomic>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>

#include "common/text.h"
#include "platform/pasteboard.h"

namespace quillet::platform {

namespace {

// Starts at 1, so the field's default of 0 is not handed out; atomic, so desktops built on
// different threads at once still get different serials.
std::atomic<std::uint64_t> next_serial { 1 };

// Windows are not children of the application node in the store: the application's windows
// and children are read from the window list, so that they follow the z-order.
NodeId add_window_node(AXTree& tree, std::int64_t pid, const SceneWindow& window)
{
    AXNode node;
    node.pid = pid;
    node.role = "AXWindow";
    if (window.ax)
        AXTree::apply_raw(node, *window.ax);
    // Must follow apply_raw: a title from the raw tree wins, and the window's own title just fills
    // the gap.
    if (!node.title)
        node.title = window.title;
    node.window_number = window.number;
    return tree.add(0, std::move(node));
}

ClientState make_client(const SceneApp& scene_app)
{
    ClientState client;
    // Dereferenced unchecked, so the caller has to make sure that the scene application has a
    // client.
    client.kind = *scene_app.client;
    // Kept apart from the chat itself, because value_or turns a missing chat into an empty one and
    // the difference would be lost.
    client.chat_open = scene_app.chat.has_value();
    client.chat = scene_app.chat.value_or(SceneChat {});
    client.doubled_values = scene_app.doubled_values;
    if (!client.chat.input.empty())
        client.input.push_back({ client.chat.input, {} });
    return client;
}

// The client's chat lives in its largest window on layer 0 (the first of equal ones).
std::optional<std::int64_t> main_window_of(const SceneApp& scene_app)
{
    std::optional<std::int64_t> main;
    // Below any real area, so that a window without a size (area 0) can still be chosen. With
    // areas 0, 5000 and 5000 the second window wins, since an equal area does not replace it. A
    // window whose layer is unset does not compare equal to 0 and is passed over.
    double main_area = -1;
    for (const SceneWindow& window : scene_app.windows) {
        const double area = window.bounds.width.value_or(0) * window.bounds.height.value_or(0);
        if (window.layer == 0 && area > main_area) {
            main_area = area;
            main = window.number;
        }
    }
    return main;
}

// The partition keeps the relative order within both groups: windows A1 B1 A2 B2 become B1 B2 A1
// A2 when B comes forward. Elements move inside the vector, so a SimWindow pointer taken earlier
// may afterwards refer to a different window.
void bring_to_front(DesktopState& state, std::int64_t pid)
{
    state.frontmost = pid;
    ++state.revision;
    std::stable_partition(state.windows.begin(), state.windows.end(),
        [pid](const SimWindow& window) { return window.owner_pid == pid; });
}

}  // namespace

RectF SimWindow::rect() const
{
    return { bounds.x.value_or(0), bounds.y.value_or(0), bounds.width.value_or(0),
        bounds.height.value_or(0) };
}

std::string SimApp::effective_process_name() const
{
    return process_name.value_or(name.value_or(""));
}

// Falls back from the name to the bundle id to the pid, so an application with neither and pid 501
// is labelled "501".
std::string SimApp::label() const
{
    return name.value_or(bundle_id.value_or(std::to_string(pid)));
}

DesktopState::DesktopState(const Scene& scene, const std::optional<std::filesystem::path>& journal_file)
    : serial(next_serial++)
    , screens(scene.screens)
    , permissions(scene.permissions)
    , installed(scene.installed)
    , recognition_revisions(scene.recognition_revisions)
    , recognition_error(scene.recognition_error)
    , mouse(scene.mouse)
    , journal(scene.virtual_time, journal_file)
{
    for (const SceneApp& scene_app : scene.applications) {
        SimApp app;
        app.name = scene_app.name;
        app.bundle_id = scene_app.bundle_id;
        app.process_name = scene_app.process_name;
        app.pid = scene_app.pid;
        app.ax_windows_need_front = scene_app.ax_windows_need_front;
        AXNode root;
        root.pid = app.pid;
        root.role = "AXApplication";
        root.title = app.name;
        app.root = tree.add(0, std::move(root));
        std::optional<ClientState> client;
        if (scene_app.client) {
            client = make_client(scene_app);
            // Needed before the window loop, which compares each window with it to decide where
            // the client's tree is built.
            app.main_window = main_window_of(scene_app);
        }
        for (const SceneWindow& scene_window : scene_app.windows) {
            const NodeId node = add_window_node(tree, app.pid, scene_window);
            windows.push_back({ scene_window.number, app.pid, scene_window.title, scene_window.layer,
                scene_window.bounds, scene_window.on_screen, node });
            if (client && app.main_window == scene_window.number)
                build_client_tree(tree, node, scene_window.ax, *client);
            else if (scene_window.ax)
                tree.add_raw_children(node, *scene_window.ax);
        }
        // The loop above still reads the client, so it can be moved away only now.
        app.client = std::move(client);
        apps.push_back(std::move(app));
    }
    // Runs once the window list is complete, so that the partition sees the windows of every
    // application. The test of app.name matters because two empty optionals compare equal: without
    // it, a nameless application would come to the front in a scene that names none. If several
    // share the name, the last one ends up in front.
    for (const SimApp& app : apps) {
        if (app.name && app.name == scene.frontmost)
            bring_to_front(*this, app.pid);
    }
}

SimApp* DesktopState::running_app(std::int64_t pid)
{
    const auto it = std::find_if(
        apps.begin(), apps.end(), [pid](const SimApp& app) { return app.running && app.pid == pid; });
    return it == apps.end() ? nullptr : &*it;
}

const SimApp* DesktopState::running_app(std::int64_t pid) const
{
    // Casting const away is sound here because the other overload changes nothing; it just
    // searches.
    return const_cast<DesktopState*>(this)->running_app(pid);
}

SimApp* DesktopState::frontmost_app()
{
    // The stored pid can outlive its application, so it is looked up again, and a stopped
    // application gives nullptr.
    return frontmost ? running_app(*frontmost) : nullptr;
}

SimWindow* DesktopState::window(std::int64_t number)
{
    const auto it = std::find_if(windows.begin(), windows.end(),
        [number](const SimWindow& window) { return window.number == number; });
    return it == windows.end() ? nullptr : &*it;
}

const PasteboardItem* DesktopState::pasteboard_item(const std::string& type) const
{
    const auto it = std::find_if(pasteboard.begin(), pasteboard.end(),
        [&type](const PasteboardItem& item) { return item.type == type; });
    return it == pasteboard.end() ? nullptr : &*it;
}

bool activate(DesktopState& state, std::int64_t pid, const char* by)
{
    SimApp* app = state.running_app(pid);
    Json detail = { { "pid", pid }, { "ok", app != nullptr }, { "by", by } };
    if (app != nullptr)
        detail["app"] = app->label();
    // Recorded before the outcome is acted on, so a failed attempt leaves an entry too, with ok
    // false and no app. A callback run by the journal still sees the previous front application.
    state.journal.record("activate", std::move(detail));
    if (app == nullptr)
        return false;
    ++app->activations;
    bring_to_front(state, pid);
    return true;
}

std::vector<const SimWindow*> windows_front_to_back(const DesktopState& state)
{
    std::vector<const SimWindow*> shown;
    for (const SimWindow& window : state.windows) {
        if (window.on_screen && state.running_app(window.owner_pid) != nullptr)
            shown.push_back(&window);
    }
    // Stable, so windows of one layer keep their z-order, and an unset layer counts as 0. Layers
    // 0, 3, unset, 0 come out as 3, 0, unset, 0.
    std::stable_sort(shown.begin(), shown.end(),
        [](const SimWindow* a, const SimWindow* b) { return a->layer.value_or(0) > b->layer.value_or(0); });
    return shown;
}

const SimWindow* window_at(const DesktopState& state, PointF point)
{
    for (const SimWindow* window : windows_front_to_back(state)) {
        if (window->rect().contains(point))
            return window;
    }
    return nullptr;
}

void paste_into_frontmost(DesktopState& state)
{
    SimApp* app = state.frontmost_app();
    // An input node of 0 means there is no input; without that test it would equal a focused value
    // still at its default of 0.
    if (app == nullptr || !app->client || app->client->input_node == 0
        || app->focused != app->client->input_node)
        return;
    ClientState& client = *app->client;
    // Text is preferred whenever an item of that type exists, even if its data is empty; the
    // picture is then ignored.
    if (const PasteboardItem* text = state.pasteboard_item(PASTEBOARD_TYPE_STRING)) {
        // Text joins a trailing text piece but starts a new one after a picture, which keeps the
        // order of pasting.
        if (client.input.empty() || client.input.back().is_picture())
            client.input.push_back({});
        client.input.back().text += text->data.toStdString();
        ++state.revision;
        state.journal.record("paste", { { "app", app->label() }, { "text", text->data.toStdString() } });
    } else if (const PasteboardItem* png = state.pasteboard_item(PASTEBOARD_TYPE_PNG)) {
        client.input.push_back({ "", png->data });
        ++state.revision;
        state.journal.record("paste", { { "app", app->label() }, { "picture", picture_detail(png->data) } });
    }
}

void send_input(DesktopState& state, SimApp& app)
{
    if (!app.client)
        return;
    ClientState& client = *app.client;
    // Consecutive text goes out as one message and every picture as its own; blank text is not sent.
    std::vector<InputPiece> outgoing;
    for (const InputPiece& piece : client.input) {
        if (!piece.is_picture() && !outgoing.empty() && !outgoing.back().is_picture())
            outgoing.back().text += piece.text;
        else
            outgoing.push_back(piece);
    }
    // Filtered after merging, so blanks between texts survive: "a", " ", "b" goes out as "a b",
    // while a blank alone between two pictures is dropped.
    std::erase_if(outgoing,
        [](const InputPiece& piece) { return !piece.is_picture() && !text::has_non_space(piece.text); });
    // Returns before the input is cleared, so blank text stays where it is.
    if (outgoing.empty())
        return;
    client.input.clear();
    ++state.revision;
    for (const InputPiece& piece : outgoing) {
        SceneMessage message;
        message.own = true;
        message.time = client.chat.now;
        message.picture = piece.is_picture();
        message.text = piece.text;
        message.picture_png = piece.png;
        Json detail = { { "app", app.label() } };
        if (piece.is_picture())
            detail["picture"] = picture_detail(piece.png);
        else
            detail["text"] = piece.text;
        // Appended before the journal entry, so a callback on "deliver" finds the message already
        // in the chat.
        append_message(state, app, std::move(message));
        state.journal.record("deliver", std::move(detail));
    }
}

void append_message(DesktopState& state, SimApp& app, SceneMessage message)
{
    ClientState& client = *app.client;
    // Has to come before the push_back, which moves the message away. The application must have a
    // client.
    append_message_nodes(state.tree, client, message);
    client.chat.messages.push_back(std::move(message));
    ++state.revision;
}

Json picture_detail(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer);
    // For bytes that cannot be read as an image the size is invalid, and width and height are
    // recorded as -1.
    const QSize size = reader.size();
    return { { "bytes", png.size() },
        { "sha256", QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString() },
        { "width", size.width() }, { "height", size.height() } };
}

}  // namespace quillet::platform
