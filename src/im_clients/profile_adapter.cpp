/*
 * Drives one program by the settings in its profile, looking up the running process anew for each
 * send or read and passing its pid to the helpers. A send keeps a fixed order: activate, focus the
 * input, confirm that the pid is in front, paste. An input focused through accessibility also
 * becomes the check on the pasted text, while a click yields no element to check. A read captures
 * the largest window, recognises its text and has the lines split by the profile's region and
 * pattern.
 */
#include "im_clients/profile_adapter.h"

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/paste_send.h"
#include "im_clients/profile_chat_lines.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// Deep enough for the toolkits' nesting of a chat window's input.
constexpr int INPUT_SEARCH_DEPTH = 30;

// The profile's kind of text element lowest in the window that takes typing: a chat's input
// sits under its history, while search and topic fields of the same kind sit above; read-only
// messages of the history may share the kind.
std::optional<platform::AXElement> lowest_input(const platform::AXElement& root, const std::string& role)
{
    std::optional<platform::AXElement> lowest;
    double lowest_y = 0;
    ax::bfs_find(root, INPUT_SEARCH_DEPTH, [&](const platform::AXElement& element, int) {
        if (ax::ax_role(element) != role || !ax::is_editable_input(element))
            return false;
        // An element that reports no position is treated as lying at y 0, so one with a known
        // positive y beats it.
        const double y = ax::ax_position(element).value_or(platform::AXPoint {}).y;
        if (!lowest || y > lowest_y) {
            lowest = element;
            lowest_y = y;
        }
        // Stopping at the first match would give the shallowest element instead of the lowest.
        return false;
    });
    return lowest;
}

void click_at(platform::PointF point)
{
    platform::Platform& desktop = platform::current();
    desktop.post_mouse_event(platform::MouseEventType::LeftMouseDown, point);
    // The button stays down for a moment, and both events carry the same point, so this is a click
    // and not a drag.
    desktop.sleep_seconds(ProfileAdapter::CLICK_HOLD_SECONDS);
    desktop.post_mouse_event(platform::MouseEventType::LeftMouseUp, point);
}

}  // namespace

// The base is initialised before profile_, so it reads the parameter before the move empties it.
ProfileAdapter::ProfileAdapter(ChatProgramProfile profile)
    : IMClientAdapter({ profile.id, profile.name, profile.process_names, profile.window_classes,
        { true, true, true, true, false } })
    , profile_(std::move(profile))
{
}

bool ProfileAdapter::send_blocks(const BlockList& blocks)
{
    const auto app = _get_runtime_app();
    if (!app || !activate())
        return false;
    // Throws when there is nothing to focus, before the clipboard or the keyboard is used.
    const std::optional<platform::AXElement> input = _focus_input(*app);
    // Whatever the agent clicked meanwhile, the paste goes only into this program.
    if (!_wait_in_front(app->process_identifier))
        throw UnsupportedClientAction(display_name() + " 的窗口不在前台，已停止发送");
    // Prefers the name the running process reports, then the first process name, then the
    // profile's name; the empty test keeps front() off an empty list.
    const std::string process = app->localized_name.value_or(
        profile_.process_names.empty() ? profile_.name : profile_.process_names.front());
    // An input found through accessibility must show the pasted text before Return goes.
    std::optional<PasteCheck> check;
    if (input)
        check = PasteCheck { *input, display_name() + "的输入框没有收到粘贴的内容，消息未发送" };
    return paste_message(blocks, process, display_name() + "图片合成失败: ", check);
}

std::vector<ChatMessage> ProfileAdapter::read_chat_messages(int max_messages)
{
    const auto app = _get_runtime_app();
    if (!app)
        return {};
    const auto window = _main_window(app->process_identifier);
    // The capture below is asked for by window number, so a window without one cannot be read and
    // gives no messages.
    if (!window || !window->number)
        return {};
    platform::Platform& desktop = platform::current();
    const QImage image = desktop.capture_window(*window->number);
    if (image.isNull())
        return {};
    platform::TextRecognitionRequest request;
    request.recognition_languages = { "zh-Hans", "en-US" };
    const platform::TextRecognitionResult result = desktop.recognize_text(image, request);
    return ax::last_messages(
        chat_lines_to_messages(result.observations, profile_.read_region, profile_.line_pattern),
        max_messages);
}

bool ProfileAdapter::_wait_in_front(std::int64_t pid) const
{
    // A window manager takes its time to hand over the focus after an activation.
    platform::Platform& desktop = platform::current();
    // With 1.0 s in steps of 0.05 s this looks about twenty times. Only the sleeps are counted, so
    // slow platform calls lengthen the real wait.
    for (double waited = 0; waited < FRONT_WAIT_SECONDS; waited += FRONT_POLL_SECONDS) {
        if (desktop.frontmost_application_pid() == pid)
            return true;
        desktop.sleep_seconds(FRONT_POLL_SECONDS);
    }
    // The loop ends on a sleep, so one last look catches a program that came forward during it.
    return desktop.frontmost_application_pid() == pid;
}

std::optional<platform::WindowDescription> ProfileAdapter::_main_window(std::int64_t pid) const
{
    std::optional<platform::WindowDescription> best;
    double best_area = 0;
    for (const platform::WindowDescription& window : platform::current().on_screen_windows()) {
        // A window without a layer counts as layer 0. Windows without bounds are skipped, and
        // _focus_input relies on that when it dereferences the bounds of the result.
        if (window.owner_pid != pid || window.layer.value_or(0) != 0 || !window.bounds)
            continue;
        const double area = window.bounds->width.value_or(0) * window.bounds->height.value_or(0);
        // Starting from 0 with a strict comparison leaves out windows with no area or a missing
        // width or height. An 800 × 600 window (480000) beats a 300 × 900 one (270000), and equal
        // areas keep the first listed.
        if (area > best_area) {
            best = window;
            best_area = area;
        }
    }
    return best;
}

std::optional<platform::AXElement> ProfileAdapter::_focus_input(const platform::RunningApplication& app) const
{
    platform::Platform& desktop = platform::current();
    std::optional<platform::AXElement> input;
    if (profile_.input_focus == InputFocus::Accessibility) {
        const platform::AXElement root = desktop.create_application_element(app.process_identifier);
        input = lowest_input(root, profile_.input_role);
        // A missing input and a refused focus end in the same message; past this point the input
        // is known to be set.
        if (!input
            || desktop.set_attribute_value(*input, platform::AX_FOCUSED, true) != platform::AX_ERROR_SUCCESS)
            throw UnsupportedClientAction(display_name() + " 未找到可输入的聊天框（请确认已开启辅助功能）");
    } else {
        const auto window = _main_window(app.process_identifier);
        if (!window)
            throw UnsupportedClientAction(display_name() + " 未找到聊天窗口");
        const platform::WindowRect& frame = *window->bounds;
        // The y grows downwards, so click_bottom is taken off the bottom edge. With click_x 0.5
        // and click_bottom 40, a 1000 × 800 window at (100, 50) is clicked at (600, 810).
        click_at({ frame.x.value_or(0) + frame.width.value_or(0) * profile_.click_x,
            frame.y.value_or(0) + frame.height.value_or(0) - profile_.click_bottom });
    }
    // Both ways of focusing wait here, so the caller's front check and paste come after the
    // program has had time to react.
    desktop.sleep_seconds(FOCUS_SETTLE_SECONDS);
    return input;
}

}  // namespace quillet::im
