// The platform on a real X11 desktop: windows, input, clipboard and programs through X11, the
// accessibility tree through AT-SPI, text recognition through Tesseract.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/platform.h"

namespace quillet::platform {

class AtspiAccessibility;
class Clipboard;
class MouseMonitor;
class TesseractRecognition;
class X11Capture;
class X11Connection;
class X11Hotkeys;
class X11Input;
class X11Workspace;

// There is no X11 display to serve (a Wayland session without XWayland, or no desktop at all).
class NativeDesktopUnavailable : public std::runtime_error {
public:
    NativeDesktopUnavailable();
};

class NativeDesktop final : public Platform {
public:
    // Takes over the connection, which must not be null. make_native_desktop does that check.
    explicit NativeDesktop(std::unique_ptr<X11Connection> connection);
    // Has to stay out of line: a destructor defaulted here would need the complete types of all
    // the parts.
    ~NativeDesktop() override;
    // Parts hold references to their siblings, so a copy could not simply share or duplicate them.
    // Declaring these also suppresses the moves.
    NativeDesktop(const NativeDesktop&) = delete;
    NativeDesktop& operator=(const NativeDesktop&) = delete;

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
    AXSearch find_elements(const AXElement& root, const AXMatch& match) override;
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
    PlatformKind kind() const override { return PlatformKind::NativeX11; }

private:
    std::unique_ptr<X11Connection> x_;
    std::unique_ptr<X11Workspace> workspace_;
    std::unique_ptr<X11Capture> capture_;
    std::unique_ptr<X11Input> input_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<AtspiAccessibility> accessibility_;
    std::unique_ptr<TesseractRecognition> recognition_;
    std::unique_ptr<X11Hotkeys> hotkeys_;
    // Guards monitors_ and next_monitor_ while monitors are added and removed. Do not hold it
    // while a monitor is being destroyed.
    std::mutex monitors_mutex_;
    // Declared after the parts, so the monitors would go before them even without the explicit
    // clear in the destructor.
    std::map<MonitorHandle, std::unique_ptr<MouseMonitor>> monitors_;
    // Starts at 1, so 0 is not a handle that a first monitor can get.
    MonitorHandle next_monitor_ = 1;
};

// The native desktop on the display named by DISPLAY. Throws NativeDesktopUnavailable.
std::shared_ptr<Platform> make_native_desktop();

}  // namespace quillet::platform
