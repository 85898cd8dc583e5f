#include "platform/sim/simulated_desktop.h"

#include <algorithm>
#include <thread>

#include "common/atomic_file.h"
#include "platform/sim/desktop_change.h"
#include "platform/sim/desktop_state.h"

namespace quillet::platform {

namespace {

// A folder path compared without "." and ".." steps or a trailing separator.
std::string folder_key(const std::string& path)
{
    // Works on the text alone, without touching the disk or resolving links:
    // "/Applications/./Tools/../" becomes "/Applications/" and then "/Applications". The size
    // check in the loop keeps the root "/" from turning into an empty string.
    std::string key = std::filesystem::path(path).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// The result points into the state, so it may be used only while the caller holds the desktop's
// lock. Both sides are normalised, so the scene may spell a folder differently from the caller.
const std::vector<std::string>* installed_entries(const DesktopState& state, const std::string& path)
{
    const std::string wanted = folder_key(path);
    for (const auto& [folder, entries] : state.installed) {
        if (folder_key(folder) == wanted)
            return &entries;
    }
    return nullptr;
}

}  // namespace

SimulatedDesktop::SimulatedDesktop(
    const Scene& scene, const std::optional<std::filesystem::path>& journal_file)
    : state_(std::make_unique<DesktopState>(scene, journal_file))
{
}

// Defined here because the unique_ptr needs the complete DesktopState to delete it, and the header
// only declares that type.
SimulatedDesktop::~SimulatedDesktop() = default;

std::vector<RunningApplication> SimulatedDesktop::running_applications()
{
    const std::lock_guard lock(mutex_);
    std::vector<RunningApplication> running;
    for (const SimApp& app : state_->apps) {
        if (app.running)
            running.push_back({ app.name, app.bundle_id, app.pid });
    }
    return running;
}

bool SimulatedDesktop::activate_application(std::int64_t pid)
{
    const Change change(*this);
    return activate(*state_, pid, "program");
}

bool SimulatedDesktop::is_directory(const std::string& path)
{
    {
        // The inner block releases the lock before the disk is queried, so a slow file system does
        // not hold up other threads.
        const std::lock_guard lock(mutex_);
        if (installed_entries(*state_, path) != nullptr)
            return true;
    }
    std::error_code error;
    // The error_code form reports failure as false instead of throwing.
    return std::filesystem::is_directory(path, error);
}

std::optional<std::vector<std::string>> SimulatedDesktop::list_directory(const std::string& path)
{
    {
        const std::lock_guard lock(mutex_);
        // The entries are copied into the result while the lock is still held.
        if (const auto* entries = installed_entries(*state_, path))
            return *entries;
    }
    // Folders the scene does not describe are the real ones.
    return list_folder(path);
}

std::vector<WindowDescription> SimulatedDesktop::on_screen_windows()
{
    const std::lock_guard lock(mutex_);
    std::vector<WindowDescription> list;
    for (const SimWindow* window : windows_front_to_back(*state_)) {
        WindowDescription description;
        description.number = window->number;
        description.owner_pid = window->owner_pid;
        description.owner_name = state_->running_app(window->owner_pid)->name;
        description.layer = window->layer;
        description.bounds = window->bounds;
        // Window titles of other applications are withheld without Screen Recording.
        if (state_->permissions.screen_recording)
            description.name = window->title;
        list.push_back(std::move(description));
    }
    return list;
}

std::vector<RectF> SimulatedDesktop::screens()
{
    const std::lock_guard lock(mutex_);
    std::vector<RectF> frames;
    for (const SceneScreen& screen : state_->screens)
        frames.push_back(screen.frame);
    return frames;
}

PointF SimulatedDesktop::mouse_location()
{
    const std::lock_guard lock(mutex_);
    // Flips y from the state's top-left origin to the bottom-left origin of the primary screen:
    // with a first screen 900 high, a stored y of 100 gives 800. This relies on the scene having
    // at least one screen.
    return { state_->mouse.x, state_->screens.front().frame.height - state_->mouse.y };
}

std::optional<MonitorHandle> SimulatedDesktop::add_global_mouse_monitor(MouseMonitorHandler handler)
{
    const std::lock_guard lock(mutex_);
    // Handles count upwards, so removing a monitor does not free its number for a later one.
    const MonitorHandle handle = state_->next_monitor++;
    state_->monitors.emplace(handle, std::move(handler));
    return handle;
}

void SimulatedDesktop::remove_monitor(MonitorHandle handle)
{
    const std::lock_guard lock(mutex_);
    state_->monitors.erase(handle);
}

void SimulatedDesktop::open_url(const std::string& link)
{
    const std::lock_guard lock(mutex_);
    state_->journal.record("open", { { "link", link } });
    // The link is journalled either way; permissions change only in scenes that grant them on
    // opening the settings. The two tests below are independent, each matching its own page name
    // within the link.
    if (!state_->permissions.grant_when_settings_opened)
        return;
    if (link.find("Privacy_Accessibility") != std::string::npos)
        state_->permissions.accessibility = true;
    if (link.find("Privacy_ScreenCapture") != std::string::npos)
        state_->permissions.screen_recording = true;
}

bool SimulatedDesktop::accessibility_enabled()
{
    const std::lock_guard lock(mutex_);
    return state_->permissions.accessibility;
}

// The simulated system grants Accessibility in its settings page only.
void SimulatedDesktop::request_accessibility()
{
}

std::optional<bool> SimulatedDesktop::screen_capture_allowed()
{
    const std::lock_guard lock(mutex_);
    if (!state_->permissions.screen_capture_preflight)
        return std::nullopt;
    return state_->permissions.screen_recording;
}

void SimulatedDesktop::request_screen_capture()
{
    const std::lock_guard lock(mutex_);
    if (state_->permissions.screen_capture_preflight)
        state_->journal.record("request_screen_capture", Json::object());
}

void SimulatedDesktop::sleep_seconds(double seconds)
{
    {
        const std::lock_guard lock(mutex_);
        // With virtual time the clock moves ahead and the call returns at once. Otherwise the real
        // sleep happens after the lock is released, so other threads can keep using the desktop
        // meanwhile.
        if (state_->journal.virtual_time()) {
            state_->journal.advance(seconds);
            return;
        }
    }
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double SimulatedDesktop::monotonic_seconds()
{
    return clock();
}

std::vector<JournalEntry> SimulatedDesktop::journal() const
{
    const std::lock_guard lock(mutex_);
    return state_->journal.entries();
}

void SimulatedDesktop::clear_journal()
{
    const std::lock_guard lock(mutex_);
    state_->journal.clear();
}

double SimulatedDesktop::clock() const
{
    const std::lock_guard lock(mutex_);
    return state_->journal.now();
}

void SimulatedDesktop::set_accessibility_trusted(bool trusted)
{
    const std::lock_guard lock(mutex_);
    state_->permissions.accessibility = trusted;
}

void SimulatedDesktop::set_window_manager(bool running)
{
    const std::lock_guard lock(mutex_);
    state_->window_manager = running;
}

void SimulatedDesktop::set_screen_recording_granted(bool granted)
{
    const std::lock_guard lock(mutex_);
    state_->permissions.screen_recording = granted;
}

bool SimulatedDesktop::terminate_application(std::int64_t pid)
{
    const Change change(*this);
    SimApp* app = state_->running_app(pid);
    if (app == nullptr)
        return false;
    // The entry stays in the list with its flag cleared, so running_applications skips it and the
    // pointer remains usable for the journal line below.
    app->running = false;
    app->client.reset();
    state_->tree.remove_application(pid);
    // Windows must go along with their application: on_screen_windows reads the owner's name
    // through running_app for each window it lists.
    std::erase_if(state_->windows, [pid](const SimWindow& window) { return window.owner_pid == pid; });
    // Raised only once the lookup has succeeded, here and in the two window setters, so a call
    // that returns false leaves the revision as it was.
    ++state_->revision;
    if (state_->frontmost == pid)
        state_->frontmost.reset();
    state_->journal.record("terminate", { { "app", app->label() }, { "pid", pid } });
    return true;
}

bool SimulatedDesktop::set_window_bounds(std::int64_t number, const WindowRect& bounds)
{
    const Change change(*this);
    SimWindow* window = state_->window(number);
    if (window == nullptr)
        return false;
    // Replaces the whole rectangle: a field left unset in the new bounds clears the old value
    // instead of keeping it.
    window->bounds = bounds;
    ++state_->revision;
    return true;
}

bool SimulatedDesktop::set_window_on_screen(std::int64_t number, bool on_screen)
{
    const Change change(*this);
    SimWindow* window = state_->window(number);
    if (window == nullptr)
        return false;
    window->on_screen = on_screen;
    ++state_->revision;
    return true;
}

bool SimulatedDesktop::receive_message(std::int64_t pid, const SceneMessage& message)
{
    const Change change(*this);
    SimApp* app = state_->running_app(pid);
    // The message is refused, with no journal entry, unless the application runs, has a client and
    // that client has a chat open.
    if (app == nullptr || !app->client || !app->client->chat_open)
        return false;
    append_message(*state_, *app, message);
    state_->journal.record("receive", { { "app", app->label() }, { "text", message.text } });
    return true;
}

std::vector<SceneMessage> SimulatedDesktop::chat_messages(std::int64_t pid) const
{
    const std::lock_guard lock(mutex_);
    const SimApp* app = state_->running_app(pid);
    // Returns a copy that stays valid after the lock is gone. An empty list can mean an unknown
    // process, an application without a client or a chat without messages.
    return app != nullptr && app->client ? app->client->chat.messages : std::vector<SceneMessage> {};
}

std::string SimulatedDesktop::input_value(std::int64_t pid) const
{
    const std::lock_guard lock(mutex_);
    const SimApp* app = state_->running_app(pid);
    // An input_node of 0 marks a client without an input, which reads as empty text.
    return app != nullptr && app->client && app->client->input_node != 0 ? app->client->input_value() : "";
}

std::optional<std::int64_t> SimulatedDesktop::frontmost_pid() const
{
    const std::lock_guard lock(mutex_);
    return state_->frontmost;
}

std::optional<std::int64_t> SimulatedDesktop::frontmost_application_pid()
{
    // The mutex is not recursive, so the locking is left to frontmost_pid; taking it here as well
    // would deadlock.
    return frontmost_pid();
}

bool SimulatedDesktop::application_responding(std::int64_t pid)
{
    const std::lock_guard lock(mutex_);
    return !is_hung(*state_, pid);
}

bool SimulatedDesktop::has_window_manager()
{
    const std::lock_guard lock(mutex_);
    return state_->window_manager;
}

PlatformKind SimulatedDesktop::kind() const
{
    return PlatformKind::Simulated;
}

std::shared_ptr<SimulatedDesktop> make_simulated_desktop(
    const std::optional<std::filesystem::path>& scene_file,
    const std::optional<std::filesystem::path>& journal_file)
{
    // Without a scene file the demo scene is used. An error from loading the file leaves this
    // function before any desktop exists.
    return std::make_shared<SimulatedDesktop>(
        scene_file ? load_scene_file(*scene_file) : demo_scene(), journal_file);
}

}  // namespace quillet::platform
