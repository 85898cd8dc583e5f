// The scene of the simulated desktop: screens, permissions, installed bundles, running
// applications with their windows, and each IM client's open chat. Read from JSON (the format is
// described in scenes/README.md); every problem is a SceneError naming the source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>

#include "common/json.h"
#include "platform/geometry.h"
#include "platform/sim/scene/scene_error.h"
#include "platform/window_server.h"

namespace quillet::platform {

// The IM clients whose accessibility trees and chat layouts the simulator knows how to build.
enum class ClientKind { WechatWork, Kaiwo, Wechat };

// The scene names of the kinds: "wechat_work", "kaiwo", "wechat".
std::string_view client_kind_name(ClientKind kind);

struct SceneMessage {
    std::optional<std::string> sender;  // shown name; own messages default to the chat's self name
    std::optional<std::string> time;  // as the client shows it
    std::string text;  // lines separated by line feeds
    bool own = false;
    bool picture = false;  // a picture message shows no text
    QByteArray picture_png;  // the picture itself, when it was sent from the input
    std::optional<double> confidence;  // recognition confidence of its lines (WeChat)
};

struct SceneChat {
    std::string title;
    bool group = false;  // WeChat shows nicknames above others' bubbles
    std::string self_name = "我";  // the agent's own name as the client shows it
    std::vector<std::string> conversations;  // the sidebar's list
    std::vector<SceneMessage> messages;  // oldest first
    std::string input;  // text already in the chat input
    std::optional<std::string> now;  // time text given to messages sent from the input
};

struct SceneWindow {
    std::int64_t number = 0;  // assigned when the scene gives none
    std::optional<std::string> title;
    std::optional<std::int64_t> layer = 0;  // null in the scene: the key is missing
    WindowRect bounds;
    bool on_screen = true;
    std::optional<Json> ax;  // a raw accessibility tree instead of the built one
};

struct SceneApp {
    std::optional<std::string> name;  // localizedName
    std::optional<std::string> bundle_id;
    std::int64_t pid = 0;  // assigned when the scene gives none
    std::optional<std::string> process_name;  // the name Return is sent to; the localized name when absent
    std::optional<ClientKind> client;
    std::vector<SceneWindow> windows;
    std::optional<SceneChat> chat;  // absent: no chat is selected
    bool ax_windows_need_front = false;  // AXWindows is empty unless the app is frontmost
    bool doubled_values = false;  // message values read twice in a row
};

struct ScenePermissions {
    bool accessibility = true;
    bool screen_recording = true;
    bool screen_capture_preflight = true;  // the system can tell whether capture is allowed
    bool grant_when_settings_opened = false;  // opening a privacy pane grants its permission
};

struct SceneScreen {
    RectF frame { 0, 0, 1440, 900 };  // in points, origin bottom left of the primary screen
    double scale = 1;  // pixels per point of window captures
};

struct Scene {
    std::vector<SceneScreen> screens { SceneScreen {} };
    ScenePermissions permissions;
    std::vector<std::pair<std::string, std::vector<std::string>>> installed;  // folder, entries
    std::vector<SceneApp> applications;
    std::optional<std::string> frontmost;  // localized name of the frontmost application
    bool virtual_time = false;  // waits advance the clock instead of sleeping
    PointF mouse { 0, 0 };  // global, origin top left
    std::vector<int> recognition_revisions { 1, 2, 3 };
    std::optional<std::string> recognition_error;
};

Scene parse_scene(const Json& json, const std::string& source);
Scene parse_scene_text(std::string_view text, const std::string& source);
Scene load_scene_file(const std::filesystem::path& file);

// The built-in demo scene (scenes/demo.json): WeChat Work running with a chat open, WeChat and
// 凯沃 installed but not running.
Scene demo_scene();

}  // namespace quillet::platform
