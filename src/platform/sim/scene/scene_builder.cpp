#include "platform/sim/scene/scene_builder.h"

#include <stdexcept>

#include "platform/platform.h"

namespace quillet::platform {

namespace {

Json optional_text(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

SceneBuilder::SceneBuilder()
    : scene_({ { "applications", Json::array() } })
{
}

SceneBuilder& SceneBuilder::screen(double width, double height, double scale)
{
    scene_["screens"] = Json::array({ { { "width", width }, { "height", height }, { "scale", scale } } });
    return *this;
}

SceneBuilder& SceneBuilder::permissions(bool accessibility, bool screen_recording)
{
    scene_["permissions"]["accessibility"] = accessibility;
    scene_["permissions"]["screen_recording"] = screen_recording;
    return *this;
}

SceneBuilder& SceneBuilder::virtual_time(bool on)
{
    scene_["virtual_time"] = on;
    return *this;
}

SceneBuilder& SceneBuilder::installed(const std::string& folder, const std::vector<std::string>& entries)
{
    scene_["installed"][folder] = entries;
    return *this;
}

SceneBuilder& SceneBuilder::frontmost(const std::string& name)
{
    scene_["frontmost"] = name;
    return *this;
}

SceneBuilder& SceneBuilder::app(
    const std::optional<std::string>& name, const std::optional<std::string>& bundle_id, std::int64_t pid)
{
    scene_["applications"].push_back(
        { { "name", optional_text(name) }, { "bundle_id", optional_text(bundle_id) }, { "pid", pid } });
    return *this;
}

SceneBuilder& SceneBuilder::process_name(const std::string& name)
{
    current_app()["process_name"] = name;
    return *this;
}

SceneBuilder& SceneBuilder::client(const std::string& kind)
{
    current_app()["client"] = kind;
    return *this;
}

SceneBuilder& SceneBuilder::window(std::int64_t number, const std::optional<std::string>& title, RectF bounds,
    std::optional<std::int64_t> layer)
{
    current_app()["windows"].push_back({ { "number", number }, { "title", optional_text(title) },
        { "layer", layer ? Json(*layer) : Json(nullptr) },
        { "bounds",
            { { "X", bounds.x }, { "Y", bounds.y }, { "Width", bounds.width },
                { "Height", bounds.height } } } });
    return *this;
}

SceneBuilder& SceneBuilder::window_tree(const Json& root)
{
    Json& windows = current_app()["windows"];
    if (!windows.is_array() || windows.empty())
        throw std::logic_error("SceneBuilder::window_tree needs a window");
    windows.back()["ax"] = root;
    return *this;
}

SceneBuilder& SceneBuilder::chat(const std::string& title)
{
    current_app()["chat"] = { { "title", title }, { "messages", Json::array() } };
    return *this;
}

SceneBuilder& SceneBuilder::message(const std::optional<std::string>& sender,
    const std::optional<std::string>& time, const std::string& text, bool own)
{
    Json message = { { "text", text }, { "own", own } };
    if (sender)
        message["sender"] = *sender;
    if (time)
        message["time"] = *time;
    current_chat()["messages"].push_back(std::move(message));
    return *this;
}

SceneBuilder& SceneBuilder::input(const std::string& text)
{
    current_chat()["input"] = text;
    return *this;
}

SceneBuilder& SceneBuilder::set(const std::string& pointer, const Json& value)
{
    if (pointer.rfind('@', 0) == 0)
        current_app()[Json::json_pointer(pointer.substr(1))] = value;
    else
        scene_[Json::json_pointer(pointer)] = value;
    return *this;
}

Scene SceneBuilder::build() const
{
    return parse_scene(scene_, "built in code");
}

std::shared_ptr<SimulatedDesktop> SceneBuilder::desktop() const
{
    return std::make_shared<SimulatedDesktop>(build());
}

std::shared_ptr<SimulatedDesktop> SceneBuilder::install() const
{
    auto built = desktop();
    platform::install(built);
    return built;
}

Json SceneBuilder::node(const std::string& role, const std::vector<Json>& children)
{
    Json node = { { "role", role } };
    if (!children.empty())
        node["children"] = children;
    return node;
}

Json SceneBuilder::valued(const std::string& role, const std::string& value)
{
    return { { "role", role }, { "value", value } };
}

Json SceneBuilder::nest(int levels, const Json& leaf)
{
    Json node = leaf;
    for (int i = 0; i < levels; ++i)
        node = SceneBuilder::node("AXGroup", { node });
    return node;
}

Json& SceneBuilder::current_app()
{
    Json& apps = scene_["applications"];
    if (apps.empty())
        throw std::logic_error("SceneBuilder: describe an application after app()");
    return apps.back();
}

Json& SceneBuilder::current_chat()
{
    Json& app = current_app();
    if (!app.contains("chat"))
        throw std::logic_error("SceneBuilder: open a chat with chat() first");
    return app["chat"];
}

}  // namespace quillet::platform
