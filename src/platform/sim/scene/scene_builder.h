// Building scenes in code: a fluent writer of the same JSON that scene files hold, so that a
// test's scene goes through the one parser. Calls after app() describe that application.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "platform/geometry.h"
#include "platform/sim/scene/scene.h"
#include "platform/sim/simulated_desktop.h"

namespace quillet::platform {

class SceneBuilder {
public:
    SceneBuilder();

    SceneBuilder& screen(double width, double height, double scale = 1);
    SceneBuilder& permissions(bool accessibility, bool screen_recording);
    SceneBuilder& virtual_time(bool on = true);
    SceneBuilder& installed(const std::string& folder, const std::vector<std::string>& entries);
    SceneBuilder& frontmost(const std::string& name);

    // A running application; a missing name or bundle id is written as null.
    SceneBuilder& app(const std::optional<std::string>& name, const std::optional<std::string>& bundle_id,
        std::int64_t pid);
    SceneBuilder& process_name(const std::string& name);
    // "wechat_work", "kaiwo" or "wechat".
    SceneBuilder& client(const std::string& kind);
    // A window of the application; a missing layer is written as null.
    SceneBuilder& window(std::int64_t number, const std::optional<std::string>& title, RectF bounds,
        std::optional<std::int64_t> layer = 0);
    // A raw accessibility tree for the last window, in place of the built one.
    SceneBuilder& window_tree(const Json& root);
    // Opens a chat in the application; messages and input follow.
    SceneBuilder& chat(const std::string& title);
    SceneBuilder& message(const std::optional<std::string>& sender, const std::optional<std::string>& time,
        const std::string& text, bool own = false);
    SceneBuilder& input(const std::string& text);
    // Any other key, by JSON pointer from the scene's root ("/permissions/screen_capture_preflight")
    // or, when it starts with "@", from the current application ("@/chat/group").
    SceneBuilder& set(const std::string& pointer, const Json& value);

    const Json& json() const { return scene_; }
    Scene build() const;
    std::shared_ptr<SimulatedDesktop> desktop() const;
    // desktop(), installed as the platform in force.
    std::shared_ptr<SimulatedDesktop> install() const;

    // Raw tree nodes: a node with children, a node with a value, and `levels` groups around a node.
    static Json node(const std::string& role, const std::vector<Json>& children = {});
    static Json valued(const std::string& role, const std::string& value);
    static Json nest(int levels, const Json& leaf);

private:
    Json& current_app();
    Json& current_chat();

    Json scene_;
};

}  // namespace quillet::platform
