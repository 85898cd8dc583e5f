// The simulated desktop's state and the reactions shared by its services: activation, hit
// tests, pasting into and sending from a client's input. Callers hold the desktop's mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/ax_tree.h"
#include "platform/sim/client_state.h"
#include "platform/sim/desktop_faults.h"
#include "platform/sim/journal.h"
#include "platform/sim/scene/scene.h"
#include "platform/text_recognition.h"
#include "platform/window_server.h"

namespace quillet::platform {

struct SimWindow {
    std::int64_t number = 0;
    std::int64_t owner_pid = 0;
    std::optional<std::string> title;
    std::optional<std::int64_t> layer;
    WindowRect bounds;
    bool on_screen = true;
    NodeId node = 0;

    // The rectangle with missing values read as 0.
    RectF rect() const;
};

struct SimApp {
    std::optional<std::string> name;
    std::optional<std::string> bundle_id;
    std::optional<std::string> process_name;
    std::int64_t pid = 0;
    bool running = true;
    bool ax_windows_need_front = false;
    NodeId root = 0;
    NodeId focused = 0;
    std::optional<std::int64_t> main_window;  // the largest window on layer 0: it shows the chat
    std::uint64_t activations = 0;  // how often it was activated
    std::optional<ClientState> client;

    // The name the process goes by, to which Return is sent: process_name, else the name.
    std::string effective_process_name() const;
    std::string label() const;  // for the journal
};

struct PasteboardItem {
    std::string type;
    QByteArray data;
};

// A title-bar drag by the user: the window follows the pointer at this offset.
struct WindowDrag {
    std::int64_t number = 0;
    double dx = 0;
    double dy = 0;
};

struct Capture {
    std::string key;
    std::vector<TextObservation> observations;
};

struct DesktopState {
    explicit DesktopState(const Scene& scene, const std::optional<std::filesystem::path>& journal_file);

    std::uint64_t serial = 0;  // tells this desktop's element handles from another's
    std::uint64_t revision = 0;  // counts the changes to what the desktop shows
    std::vector<SceneScreen> screens;
    ScenePermissions permissions;
    bool window_manager = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> installed;
    std::vector<int> recognition_revisions;
    std::optional<std::string> recognition_error;
    AXTree tree;
    std::vector<SimApp> apps;
    std::vector<SimWindow> windows;  // z-order, front first
    std::optional<std::int64_t> frontmost;
    std::vector<PasteboardItem> pasteboard;
    PointF mouse;
    std::optional<WindowDrag> drag;
    std::map<MonitorHandle, MouseMonitorHandler> monitors;
    MonitorHandle next_monitor = 1;
    std::deque<Capture> captures;  // the latest few, for recognition
    std::uint64_t next_capture = 1;
    Journal journal;
    DesktopFaults faults;

    SimApp* running_app(std::int64_t pid);
    const SimApp* running_app(std::int64_t pid) const;
    // The application in front, the target of keys; nullptr when none is.
    SimApp* frontmost_app();
    SimWindow* window(std::int64_t number);
    const PasteboardItem* pasteboard_item(const std::string& type) const;
};

// Brings the application and its windows to the front; false when it is not running.
bool activate(DesktopState& state, std::int64_t pid, const char* by);

// The on-screen windows of running applications, front to back: higher layers first, then z-order.
std::vector<const SimWindow*> windows_front_to_back(const DesktopState& state);

// The frontmost on-screen window containing a global point, or nullptr.
const SimWindow* window_at(const DesktopState& state, PointF point);

// A key going down in the frontmost application, unless it hangs: Primary+V pastes the
// pasteboard's text, else its PNG as a picture, into the focused chat input, in place of its
// content when Primary+A selected it; Backspace deletes the selection or the last character.
// The clients drop a posted bare Return.
void type_into_frontmost(DesktopState& state, Key key, Modifiers modifiers);

// Return reaching the client: its input goes out as messages.
void send_input(DesktopState& state, SimApp& app);

// Adds a message to the client's chat and tree.
void append_message(DesktopState& state, SimApp& app, SceneMessage message);

// Journal fields describing picture bytes: size, SHA-256 and pixel size.
Json picture_detail(const QByteArray& png);

}  // namespace quillet::platform
