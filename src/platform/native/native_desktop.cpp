#include "platform/native/native_desktop.h"

#include <chrono>

#include "platform/native/atspi/accessibility_switch.h"
#include "platform/native/atspi/atspi_accessibility.h"
#include "platform/native/ocr/tesseract_recognition.h"
#include "platform/native/x11/clipboard.h"
#include "platform/native/x11/mouse_monitor.h"
#include "platform/native/x11/x11_capture.h"
#include "platform/native/x11/x11_connection.h"
#include "platform/native/x11/x11_hotkeys.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11/x11_screens.h"
#include "platform/native/x11/x11_system_programs.h"
#include "platform/native/x11/x11_window_list.h"
#include "platform/native/x11/x11_workspace.h"

namespace quillet::platform {

// The text is meant for the user. It says that only X11 sessions are supported, and asks to start
// in one or, under Wayland, to check that XWayland is available, because DISPLAY is unset or
// cannot be reached.
NativeDesktopUnavailable::NativeDesktopUnavailable()
    : std::runtime_error("Quillet 目前只支持 X11 桌面会话：请在 X11 会话中启动，或在 Wayland 下确认 XWayland "
                         "可用（DISPLAY 未设置或无法连接）。")
{
}

NativeDesktop::NativeDesktop(std::unique_ptr<X11Connection> connection)
    : x_(std::move(connection))
    , workspace_(std::make_unique<X11Workspace>(*x_))
    , capture_(std::make_unique<X11Capture>(*x_))
    , input_(std::make_unique<X11Input>(*x_))
    , clipboard_(std::make_unique<Clipboard>())
    , accessibility_(std::make_unique<AtspiAccessibility>())
    , recognition_(std::make_unique<TesseractRecognition>())
    , hotkeys_(std::make_unique<X11Hotkeys>())
{
}

// The monitors' threads end before the connection and the parts they might reach.
NativeDesktop::~NativeDesktop()
{
    monitors_.clear();
}

std::vector<RunningApplication> NativeDesktop::running_applications()
{
    return workspace_->running_applications();
}

bool NativeDesktop::activate_application(std::int64_t pid)
{
    return workspace_->activate_application(pid);
}

std::optional<std::int64_t> NativeDesktop::frontmost_application_pid()
{
    return workspace_->frontmost_application_pid();
}

bool NativeDesktop::application_responding(std::int64_t pid)
{
    return workspace_->application_responding(pid);
}

bool NativeDesktop::has_window_manager()
{
    return workspace_->has_window_manager();
}

bool NativeDesktop::is_directory(const std::string& path)
{
    return X11Workspace::is_directory(path);
}

std::optional<std::vector<std::string>> NativeDesktop::list_directory(const std::string& path)
{
    return X11Workspace::list_directory(path);
}

std::vector<WindowDescription> NativeDesktop::on_screen_windows()
{
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free one; screens and mouse_location below do the same.
    return platform::on_screen_windows(*x_);
}

QImage NativeDesktop::capture_window(std::int64_t window_number)
{
    // The interface carries window numbers as signed 64-bit integers, so the number is turned back
    // into an X id here.
    return capture_->capture(static_cast<XId>(window_number));
}

std::vector<RectF> NativeDesktop::screens()
{
    return platform::screens(*x_);
}

PointF NativeDesktop::mouse_location()
{
    return platform::mouse_location(*x_);
}

std::optional<MonitorHandle> NativeDesktop::add_global_mouse_monitor(MouseMonitorHandler handler)
{
    // Started before the lock is taken, so other callers are not held up by it. When the start
    // fails, no handle is used up.
    auto monitor = MouseMonitor::start(std::move(handler));
    if (!monitor)
        return std::nullopt;
    std::lock_guard guard(monitors_mutex_);
    // Handles count up and are not given out again: after 1 and 2 are added and 1 is removed, the
    // next is 3. A stale handle therefore cannot remove somebody else's monitor.
    const MonitorHandle handle = next_monitor_++;
    monitors_.emplace(handle, std::move(monitor));
    return handle;
}

void NativeDesktop::remove_monitor(MonitorHandle handle)
{
    // Declared outside the locked scope so that it outlives the guard. Joining with the mutex held
    // would deadlock if the handler were itself waiting to add or remove a monitor.
    std::unique_ptr<MouseMonitor> monitor;
    {
        std::lock_guard guard(monitors_mutex_);
        const auto found = monitors_.find(handle);
        // An unknown handle, or one removed before, is ignored. If two threads remove the same
        // handle, only one finds the entry and does the join.
        if (found == monitors_.end())
            return;
        monitor = std::move(found->second);
        monitors_.erase(found);
    }
    // The monitor's thread is joined here, outside the lock.
}

AXElement NativeDesktop::create_application_element(std::int64_t pid)
{
    return accessibility_->create_application_element(pid);
}

AXResult NativeDesktop::copy_attribute_value(const AXElement& element, std::string_view attribute)
{
    return accessibility_->copy_attribute_value(element, attribute);
}

int NativeDesktop::set_attribute_value(const AXElement& element, std::string_view attribute, bool value)
{
    return accessibility_->set_attribute_value(element, attribute, value);
}

AXResult NativeDesktop::is_attribute_settable(const AXElement& element, std::string_view attribute)
{
    return accessibility_->is_attribute_settable(element, attribute);
}

AXSearch NativeDesktop::find_elements(const AXElement& root, const AXMatch& match)
{
    if (auto search = accessibility_->find_elements(root, match))
        return std::move(*search);
    return walk_for_elements(*this, root, match);
}

void NativeDesktop::post_key_event(Key key, bool key_down, Modifiers modifiers)
{
    input_->post_key_event(key, key_down, modifiers);
}

void NativeDesktop::post_mouse_event(MouseEventType type, PointF point)
{
    input_->post_mouse_event(type, point);
}

bool NativeDesktop::send_return(const std::string& process)
{
    return input_->send_return(process);
}

void NativeDesktop::pasteboard_clear()
{
    clipboard_->clear();
}

void NativeDesktop::pasteboard_set_string(const std::string& text, const std::string& type)
{
    clipboard_->set_string(text, type);
}

void NativeDesktop::pasteboard_set_data(const QByteArray& data, const std::string& type)
{
    clipboard_->set_data(data, type);
}

void NativeDesktop::pasteboard_write_image(const QImage& image)
{
    clipboard_->write_image(image);
}

std::optional<std::string> NativeDesktop::pasteboard_string(const std::string& type)
{
    return clipboard_->string(type);
}

PasteboardContents NativeDesktop::pasteboard_snapshot()
{
    return clipboard_->snapshot();
}

void NativeDesktop::pasteboard_restore(const PasteboardContents& contents)
{
    clipboard_->restore(contents);
}

void NativeDesktop::open_url(const std::string& link)
{
    xdg_open(link);
}

bool NativeDesktop::accessibility_enabled()
{
    return accessibility_->bus_reachable();
}

void NativeDesktop::request_accessibility()
{
    enable_desktop_accessibility();
}

// X11 lets every client read every window: there is nothing to ask for.
std::optional<bool> NativeDesktop::screen_capture_allowed()
{
    return true;
}

void NativeDesktop::request_screen_capture()
{
}

std::optional<std::vector<int>> NativeDesktop::supported_text_recognition_revisions()
{
    return recognition_->supported_revisions();
}

TextRecognitionResult NativeDesktop::recognize_text(
    const QImage& image, const TextRecognitionRequest& request)
{
    return recognition_->recognize(image, request);
}

std::vector<RefusedGlobalKey> NativeDesktop::grab_global_keys(
    const std::vector<std::string>& keys, GlobalKeyHandler handler)
{
    return hotkeys_->grab_global_keys(keys, std::move(handler));
}

void NativeDesktop::release_global_keys()
{
    hotkeys_->release_global_keys();
}

void NativeDesktop::sleep_seconds(double seconds)
{
    // Not a bare thread sleep: under X11 the program that owns the clipboard must answer paste
    // requests itself, also while it waits.
    sleep_serving_clipboard(seconds);
}

double NativeDesktop::monotonic_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<Platform> make_native_desktop()
{
    auto connection = X11Connection::open();
    // Checked here because the constructor dereferences the connection without a test.
    if (!connection)
        throw NativeDesktopUnavailable();
    return std::make_shared<NativeDesktop>(std::move(connection));
}

}  // namespace quillet::platform
