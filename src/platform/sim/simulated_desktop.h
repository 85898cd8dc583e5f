// The simulated desktop: the platform on a machine without the real desktop services. It holds
// the applications, windows, accessibility trees, pasteboard and chats of a scene, reacts to
// the program's events as the real clients do, and journals every event. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/client_state.h"
#include "platform/sim/desktop_faults.h"
#include "platform/sim/journal.h"
#include "platform/sim/scene/scene.h"

namespace quillet::platform {

struct DesktopState;

// An IM client's main window as the desktop shows it: where it stands and what it holds.
struct ClientWindowView {
    std::int64_t pid = 0;
    std::int64_t window = 0;  // the window's number
    std::string title;  // the window's title, else the application's name
    RectF frame;  // global, origin top left
    ClientKind kind = ClientKind::WechatWork;
    bool chat_open = false;
    SceneChat chat;
    std::vector<InputPiece> input;
    std::uint64_t activations = 0;  // how often the client was activated: each brings it forward
};

class SimulatedDesktop final : public Platform {
public:
    explicit SimulatedDesktop(
        const Scene& scene, const std::optional<std::filesystem::path>& journal_file = {});
    ~SimulatedDesktop() override;
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    // Workspace
    std::vector<RunningApplication> running_applications() override;
    bool activate_application(std::int64_t pid) override;
    std::optional<std::int64_t> frontmost_application_pid() override;
    bool application_responding(std::int64_t pid) override;
    bool has_window_manager() override;
    bool is_directory(const std::string& path) override;
    std::optional<std::vector<std::string>> list_directory(const std::string& path) override;
    // WindowServer
    std::vector<WindowDescription> on_screen_windows() override;
    QImage capture_window(std::int64_t window_number) override;
    std::vector<RectF> screens() override;
    PointF mouse_location() override;
    std::optional<MonitorHandle> add_global_mouse_monitor(MouseMonitorHandler handler) override;
    void remove_monitor(MonitorHandle handle) override;
    // Accessibility
    AXElement create_application_element(std::int64_t pid) override;
    AXResult copy_attribute_value(const AXElement& element, std::string_view attribute) override;
    int set_attribute_value(const AXElement& element, std::string_view attribute, bool value) override;
    AXResult is_attribute_settable(const AXElement& element, std::string_view attribute) override;
    // InputEvents
    void post_key_event(Key key, bool key_down, Modifiers modifiers) override;
    void post_mouse_event(MouseEventType type, PointF point) override;
    bool send_return(const std::string& process) override;
    // Pasteboard
    void pasteboard_clear() override;
    void pasteboard_set_string(const std::string& text, const std::string& type) override;
    void pasteboard_set_data(const QByteArray& data, const std::string& type) override;
    void pasteboard_write_image(const QImage& image) override;
    std::optional<std::string> pasteboard_string(const std::string& type) override;
    PasteboardContents pasteboard_snapshot() override;
    void pasteboard_restore(const PasteboardContents& contents) override;
    // SystemPrograms
    void open_url(const std::string& link) override;
    // Permissions
    bool accessibility_enabled() override;
    void request_accessibility() override;
    std::optional<bool> screen_capture_allowed() override;
    void request_screen_capture() override;
    // TextRecognition
    std::optional<std::vector<int>> supported_text_recognition_revisions() override;
    TextRecognitionResult recognize_text(const QImage& image, const TextRecognitionRequest& request) override;
    // GlobalKeys
    std::vector<RefusedGlobalKey> grab_global_keys(
        const std::vector<std::string>& keys, GlobalKeyHandler handler) override;
    void release_global_keys() override;
    // Platform
    void sleep_seconds(double seconds) override;
    double monotonic_seconds() override;
    PlatformKind kind() const override;

    // --- What happened: the journal, oldest first, and the desktop's clock in seconds.
    std::vector<JournalEntry> journal() const;
    void clear_journal();
    double clock() const;

    // --- The world around the program, as a user or the other party would change it.
    void set_accessibility_trusted(bool trusted);
    void set_screen_recording_granted(bool granted);
    // The desktop's window manager ends (or comes back): has_window_manager() says so.
    void set_window_manager(bool running);
    // The application quits: its windows go and its element handles go stale.
    bool terminate_application(std::int64_t pid);
    bool set_window_bounds(std::int64_t number, const WindowRect& bounds);
    bool set_window_on_screen(std::int64_t number, bool on_screen);
    // The user's own mouse at a global point (origin top left): moves the pointer, drags a
    // window by its title bar, and reaches the global monitors. Call it on the interface thread.
    void user_mouse(MouseEventType type, PointF point);
    // A message arrives in the client's open chat.
    bool receive_message(std::int64_t pid, const SceneMessage& message);
    // Another program holds the key already, so that a grab of it is refused.
    void hold_global_key(const std::string& keys);
    // The user presses a key anywhere on the desktop: the handler of a grab that holds it runs,
    // here and now; false when no grab holds it. Call it on the interface thread.
    bool press_global_key(const std::string& keys);
    // On an X display the grabs also go to the display's own keyboard (the demo), through these.
    void attach_display_keys(std::unique_ptr<GlobalKeys> display_keys);

    // --- Faults on a test's cue (desktop_faults.h): played now, or right after the journal next
    // records an entry of `kind` for the nth time.
    void play_fault(const DesktopFault& fault);
    void play_fault_at(const std::string& kind, const DesktopFault& fault, int nth = 1);

    // --- The state the program's actions left behind.
    std::vector<SceneMessage> chat_messages(std::int64_t pid) const;
    // The client's input as accessibility reads it (empty without an input).
    std::string input_value(std::int64_t pid) const;
    std::optional<std::int64_t> frontmost_pid() const;
    // The running clients' main windows on screen, front to back.
    std::vector<ClientWindowView> client_windows() const;

    // --- Watching what the desktop shows (the demo draws the clients' windows from it).
    // A listener runs after each change of the windows, the front application or a client's chat
    // or input, on the thread that made the change and outside the desktop's lock. It should only
    // hand the news to its own thread, and must not change the desktop. Reads call no listener.
    using ChangeListener = std::function<void()>;
    std::uint64_t add_change_listener(ChangeListener listener);
    // Once this returns, the listener is not running and never runs again.
    void remove_change_listener(std::uint64_t handle);

private:
    class Change;
    void notify_change();

    mutable std::mutex mutex_;
    std::unique_ptr<DesktopState> state_;
    std::mutex listeners_mutex_;  // held while listeners run, so that removal waits for them
    std::map<std::uint64_t, ChangeListener> listeners_;
    std::uint64_t next_listener_ = 1;
    std::mutex keys_mutex_;
    std::vector<std::string> held_keys_;  // by other programs
    std::vector<std::string> grabbed_keys_;
    GlobalKeyHandler key_handler_;
    std::unique_ptr<GlobalKeys> display_keys_;
};

// The scene file's desktop (a SceneError for a bad file), or the built-in demo scene's.
std::shared_ptr<SimulatedDesktop> make_simulated_desktop(
    const std::optional<std::filesystem::path>& scene_file,
    const std::optional<std::filesystem::path>& journal_file);

}  // namespace quillet::platform
