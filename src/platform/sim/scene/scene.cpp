/*
 * Turns scene JSON into a Scene value and refuses input that does not fit. Text from a file or
 * from the built-in resource is parsed to JSON, and parse_scene then walks the root section by
 * section, handing nested objects to helpers. A helper wraps its object in a SceneFields, reads
 * the keys it knows and calls finish after the last read. Rules that span applications are checked
 * at the end, when the whole list exists: the frontmost name must match one, given ids must not
 * repeat, and missing ids are filled in.
 */
#include "platform/sim/scene/scene.h"

#include <set>

#include <QFile>

#include "common/atomic_file.h"
#include "common/block.h"
#include "platform/sim/scene/scene_fields.h"

namespace quillet::platform {

namespace {

// Where the numbering of missing ids starts. A scene may use these values itself, since assign_ids
// skips the ones already taken.
constexpr std::int64_t FIRST_PID = 501;
constexpr std::int64_t FIRST_WINDOW_NUMBER = 1001;

// Names a list element in error messages, counting from 0: "applications" with index 2 gives
// "applications[2]".
std::string index_path(const std::string& list, std::size_t index)
{
    return list + "[" + std::to_string(index) + "]";
}

std::vector<std::string> string_list(SceneFields& fields, const std::string& key)
{
    std::vector<std::string> out;
    // Without a list the result is simply empty. A wrong element is reported with its own index,
    // so that it can be found in a long list.
    if (const Json* list = fields.array(key)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].is_string())
                throw SceneError(fields.source(), index_path(fields.path(key), i) + ": expected a string");
            out.push_back((*list)[i].get<std::string>());
        }
    }
    return out;
}

ClientKind parse_client_kind(const std::string& name, const std::string& where, const std::string& source)
{
    // Compares with client_kind_name, so the spelling used for matching is kept in one place. A
    // new kind has to be added to this list as well as to that switch, and to the names in the
    // error text; otherwise scenes cannot select it.
    for (ClientKind kind : { ClientKind::WechatWork, ClientKind::Kaiwo, ClientKind::Wechat }) {
        if (client_kind_name(kind) == name)
            return kind;
    }
    throw SceneError(
        source, where + ": unknown client kind \"" + name + "\" (known: wechat_work, kaiwo, wechat)");
}

// Checks a raw accessibility tree node by node, so that the simulator can trust its shape.
void check_raw_node(const Json& node, const std::string& where, const std::string& source)
{
    SceneFields fields(node, where, source);
    // The values read here are dropped: the window keeps the raw JSON, and these reads serve to
    // check it.
    fields.optional_text("role");
    fields.optional_text("value");
    fields.optional_text("title");
    fields.optional_text("identifier");
    fields.flag("input", false);
    fields.flag("editable", false);
    fields.flag("enabled", true);
    fields.flag("broken", false);
    for (const char* pair : { "position", "size" }) {
        const Json* value = fields.array(pair);
        // The length is tested first, so the two elements are looked at only when they exist: [10,
        // 20] passes, while [10] and [10, "a"] are refused.
        if (value != nullptr && (value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()))
            fields.fail(std::string(pair) + ": expected two numbers");
    }
    if (const Json* children = fields.array("children")) {
        for (std::size_t i = 0; i < children->size(); ++i)
            check_raw_node((*children)[i], index_path(fields.path("children"), i), source);
    }
    fields.finish();
}

WindowRect parse_rect(SceneFields& owner, const std::string& key)
{
    // A missing rectangle, like a missing side, stays unset instead of becoming 0. SimWindow::rect
    // later reads unset values as 0.
    WindowRect rect;
    const Json* value = owner.find(key);
    if (value == nullptr)
        return rect;
    SceneFields fields(*value, owner.path(key), owner.source());
    rect.x = fields.optional_number("X");
    rect.y = fields.optional_number("Y");
    rect.width = fields.optional_number("Width");
    rect.height = fields.optional_number("Height");
    fields.finish();
    return rect;
}

SceneWindow parse_window(const Json& value, const std::string& where, const std::string& source)
{
    SceneFields fields(value, where, source);
    SceneWindow window;
    // 0 stands for "not given" until assign_ids replaces it, so a scene that writes 0 gets an
    // assigned number too.
    window.number = fields.optional_integer("number").value_or(0);
    window.title = fields.optional_text("title");
    const Json* layer = fields.find("layer");
    // An absent key means layer 0, whereas a key that is present is read as an optional and can
    // leave the layer unset. The two differ later: a window with an unset layer cannot become the
    // client's main window.
    window.layer = layer == nullptr ? std::optional<std::int64_t>(0) : fields.optional_integer("layer");
    window.bounds = parse_rect(fields, "bounds");
    window.on_screen = fields.flag("on_screen", true);
    if (const Json* ax = fields.find("ax")) {
        check_raw_node(*ax, fields.path("ax"), source);
        window.ax = *ax;
    }
    fields.finish();
    return window;
}

SceneMessage parse_message(const Json& value, const std::string& where, const std::string& source)
{
    SceneFields fields(value, where, source);
    // The picture bytes are not read from the scene, so a picture message from here has its flag
    // set and picture_png empty. Messages sent from the input do carry the bytes.
    SceneMessage message;
    message.sender = fields.optional_text("sender");
    message.time = fields.optional_text("time");
    message.text = fields.text("text", "");
    message.own = fields.flag("own", false);
    message.picture = fields.flag("picture", false);
    message.confidence = fields.optional_number("confidence");
    fields.finish();
    return message;
}

SceneChat parse_chat(const Json& value, const std::string& where, const std::string& source)
{
    SceneFields fields(value, where, source);
    SceneChat chat;
    chat.title = fields.text("title", "");
    chat.group = fields.flag("group", false);
    // The struct's own default is passed as the fallback, which keeps that default in a single
    // place.
    chat.self_name = fields.text("self_name", chat.self_name);
    chat.conversations = string_list(fields, "conversations");
    if (const Json* messages = fields.array("messages")) {
        for (std::size_t i = 0; i < messages->size(); ++i)
            chat.messages.push_back(
                parse_message((*messages)[i], index_path(fields.path("messages"), i), source));
    }
    chat.input = fields.text("input", "");
    chat.now = fields.optional_text("now");
    fields.finish();
    return chat;
}

SceneApp parse_app(const Json& value, const std::string& where, const std::string& source)
{
    SceneFields fields(value, where, source);
    SceneApp app;
    app.name = fields.optional_text("name");
    app.bundle_id = fields.optional_text("bundle_id");
    app.pid = fields.optional_integer("pid").value_or(0);
    app.process_name = fields.optional_text("process_name");
    // Read before the chat, because the check below depends on it. The reverse is allowed: a
    // client without a chat is one in which no chat is open.
    if (const auto kind = fields.optional_text("client"))
        app.client = parse_client_kind(*kind, fields.path("client"), source);
    if (const Json* windows = fields.array("windows")) {
        for (std::size_t i = 0; i < windows->size(); ++i)
            app.windows.push_back(parse_window((*windows)[i], index_path(fields.path("windows"), i), source));
    }
    if (const Json* chat = fields.find("chat")) {
        if (!app.client)
            fields.fail("a chat needs a client kind");
        app.chat = parse_chat(*chat, fields.path("chat"), source);
    }
    app.ax_windows_need_front = fields.flag("ax_windows_need_front", false);
    app.doubled_values = fields.flag("doubled_values", false);
    fields.finish();
    return app;
}

std::vector<SceneScreen> parse_screens(SceneFields& root)
{
    std::vector<SceneScreen> screens;
    const Json* list = root.array("screens");
    // Leaving the key out gives one default screen, while an empty list is refused below, so the
    // result holds at least one screen.
    if (list == nullptr)
        return { SceneScreen {} };
    for (std::size_t i = 0; i < list->size(); ++i) {
        SceneFields fields((*list)[i], index_path("screens", i), root.source());
        SceneScreen screen;
        // Sides left out take the default 1440 by 900. A second screen given as just x 1440
        // therefore becomes 1440, 0, 1440, 900 and sits right beside a default first one.
        screen.frame = { fields.number("x", 0), fields.number("y", 0),
            fields.number("width", screen.frame.width), fields.number("height", screen.frame.height) };
        screen.scale = fields.number("scale", 1);
        if (screen.scale <= 0 || screen.frame.width <= 0 || screen.frame.height <= 0)
            fields.fail("size and scale must be positive");
        fields.finish();
        screens.push_back(screen);
    }
    if (screens.empty())
        root.fail("screens: at least one screen is needed");
    return screens;
}

void parse_permissions(SceneFields& root, ScenePermissions& permissions)
{
    const Json* value = root.find("permissions");
    if (value == nullptr)
        return;
    SceneFields fields(*value, "permissions", root.source());
    // The current value serves as the fallback, so a flag left out of the scene keeps the default
    // from ScenePermissions.
    permissions.accessibility = fields.flag("accessibility", permissions.accessibility);
    permissions.screen_recording = fields.flag("screen_recording", permissions.screen_recording);
    permissions.screen_capture_preflight
        = fields.flag("screen_capture_preflight", permissions.screen_capture_preflight);
    permissions.grant_when_settings_opened
        = fields.flag("grant_when_settings_opened", permissions.grant_when_settings_opened);
    fields.finish();
}

void parse_installed(SceneFields& root, Scene& scene)
{
    const Json* value = root.find("installed");
    if (value == nullptr)
        return;
    SceneFields fields(*value, "installed", root.source());
    // The keys are folder names chosen by the scene. The list is looked up under the key as
    // written, and the expanded path is what gets stored, so the two must not be swapped.
    for (const auto& [folder, entries] : value->items())
        scene.installed.emplace_back(expand_user(folder), string_list(fields, folder));
    fields.finish();
}

void parse_recognition(SceneFields& root, Scene& scene)
{
    const Json* value = root.find("text_recognition");
    if (value == nullptr)
        return;
    SceneFields fields(*value, "text_recognition", root.source());
    if (const Json* revisions = fields.array("revisions")) {
        // A given list replaces the default revisions instead of adding to them; an empty one
        // leaves none.
        scene.recognition_revisions.clear();
        for (const Json& revision : *revisions) {
            // Tests the JSON type, not the value, so 2 is accepted but 2.0 is not.
            if (!revision.is_number_integer())
                fields.fail("revisions: expected integers");
            scene.recognition_revisions.push_back(revision.get<int>());
        }
    }
    scene.recognition_error = fields.optional_text("error");
    fields.finish();
}

// Gives every application without a pid, and every window without a number, the next free one.
void assign_ids(Scene& scene, const std::string& source)
{
    // The first pass gathers the ids that the scene gives, so that the second cannot hand out one
    // that a later application or window uses. Window numbers share one set across applications,
    // because DesktopState::window finds a window by its number alone.
    std::set<std::int64_t> pids;
    std::set<std::int64_t> numbers;
    for (const SceneApp& app : scene.applications) {
        if (app.pid != 0 && !pids.insert(app.pid).second)
            throw SceneError(source, "applications: pid " + std::to_string(app.pid) + " is used twice");
        for (const SceneWindow& window : app.windows) {
            if (window.number != 0 && !numbers.insert(window.number).second)
                throw SceneError(
                    source, "windows: number " + std::to_string(window.number) + " is used twice");
        }
    }
    std::int64_t next_pid = FIRST_PID;
    std::int64_t next_number = FIRST_WINDOW_NUMBER;
    for (SceneApp& app : scene.applications) {
        // The counter moves on after a success as well as after a collision. With pids 0, 501, 0
        // the first application finds 501 taken and gets 502, and the third gets 503.
        for (; app.pid == 0; ++next_pid) {
            if (pids.insert(next_pid).second)
                app.pid = next_pid;
        }
        for (SceneWindow& window : app.windows) {
            for (; window.number == 0; ++next_number) {
                if (numbers.insert(next_number).second)
                    window.number = next_number;
            }
        }
    }
}

}  // namespace

std::string_view client_kind_name(ClientKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a kind without a name.
    switch (kind) {
    case ClientKind::WechatWork:
        return "wechat_work";
    case ClientKind::Kaiwo:
        return "kaiwo";
    case ClientKind::Wechat:
        return "wechat";
    }
    return "";
}

Scene parse_scene(const Json& json, const std::string& source)
{
    SceneFields root(json, "", source);
    Scene scene;
    scene.screens = parse_screens(root);
    parse_permissions(root, scene.permissions);
    parse_installed(root, scene);
    if (const Json* apps = root.array("applications")) {
        for (std::size_t i = 0; i < apps->size(); ++i)
            scene.applications.push_back(parse_app((*apps)[i], index_path("applications", i), source));
    }
    scene.frontmost = root.optional_text("frontmost");
    scene.virtual_time = root.flag("virtual_time", false);
    if (const Json* mouse = root.find("mouse")) {
        SceneFields fields(*mouse, "mouse", source);
        scene.mouse = { fields.number("x", 0), fields.number("y", 0) };
        fields.finish();
    }
    parse_recognition(root, scene);
    // Comes after the last section has been read from the root.
    root.finish();
    if (scene.frontmost) {
        bool found = false;
        // Both sides are optionals, but the frontmost name is known to be set here, so a nameless
        // application does not match.
        for (const SceneApp& app : scene.applications)
            found = found || app.name == scene.frontmost;
        if (!found)
            throw SceneError(source, "frontmost: no application is named \"" + *scene.frontmost + "\"");
    }
    // Needs the complete application list, and must run before the scene is used: a DesktopState
    // looks applications and windows up by these ids.
    assign_ids(scene, source);
    return scene;
}

Scene parse_scene_text(std::string_view text, const std::string& source)
{
    Json json;
    try {
        json = parse_json_bounded(text);
    } catch (const JsonError& error) {
        // Rethrown as a SceneError, so callers have one error type to handle and the message names
        // the source.
        throw SceneError(source, std::string("not valid JSON: ") + error.what());
    }
    return parse_scene(json, source);
}

Scene load_scene_file(const std::filesystem::path& file)
{
    std::string text;
    try {
        text = read_file(file);
    } catch (const IoError& error) {
        // A read failure is converted in the same way as a parse failure, with the file's path as
        // the source.
        throw SceneError(file.string(), std::string("cannot be read: ") + error.what());
    }
    return parse_scene_text(text, file.string());
}

Scene demo_scene()
{
    QFile resource(QStringLiteral(":/quillet/scenes/demo.json"));
    // The scene comes from Qt's resource system, so opening it fails when the resource is not
    // linked into the program.
    if (!resource.open(QIODevice::ReadOnly))
        throw SceneError("built-in demo", "the demo scene is not compiled in");
    // The parser takes a view; the temporary string behind it lives until the call returns, and
    // the Scene must not keep views into it.
    return parse_scene_text(resource.readAll().toStdString(), "built-in demo (scenes/demo.json)");
}

}  // namespace quillet::platform
