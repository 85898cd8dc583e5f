/*
 * Computes a point inside the program's window and posts a left click there through the platform.
 * click_window_frame supplies the rectangle from the source the profile chooses, and
 * click_into_input turns it into a point, runs the guard and posts the button events. Without a
 * rectangle nothing is clicked and the result is false.
 */
#include "im_clients/focus/focus_click.h"

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/program_windows.h"
#include "im_clients/send/send_guard.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

std::optional<platform::RectF> largest_ax_window(ChatProgramAdapter& program)
{
    const auto application = program.app_element();
    if (!application)
        return std::nullopt;
    const auto window
        = ax::get_largest_window(ax::ax_windows(*application).value_or(std::vector<platform::AXElement> {}));
    if (!window)
        return std::nullopt;
    // Position and size are separate reads and either can fail; both are needed, since a partial
    // frame would put the click in the wrong place.
    const auto position = ax::ax_position(*window);
    const auto size = ax::ax_size(*window);
    if (!position || !size)
        return std::nullopt;
    return platform::RectF { position->x, position->y, size->width, size->height };
}

}  // namespace

std::optional<platform::RectF> click_window_frame(ChatProgramAdapter& program)
{
    if (program.profile().click_window == ClickWindow::Accessibility)
        return largest_ax_window(program);
    const auto app = program.running_app();
    if (!app)
        return std::nullopt;
    const auto window = screen_main_window(app->process_identifier);
    if (!window)
        return std::nullopt;
    const platform::WindowRect& frame = *window->bounds;
    return platform::RectF { frame.x.value_or(0), frame.y.value_or(0), frame.width.value_or(0),
        frame.height.value_or(0) };
}

bool click_into_input(ChatProgramAdapter& program, const SendGuard* guard)
{
    const auto frame = click_window_frame(program);
    if (!frame)
        return false;
    const ChatProgramProfile& profile = program.profile();
    // y grows downwards, so the bottom edge is y plus height. A frame at (100, 50) sized 800 by
    // 600, with click_x 0.5 and click_bottom 40, gives (500, 610).
    const platform::PointF point { frame->x + frame->width * profile.click_x,
        frame->y + frame->height - profile.click_bottom };
    // Checked after the window lookup, which takes time, and before the button goes down, so a
    // throw never leaves it pressed.
    if (guard)
        guard->check();
    platform::Platform& desktop = platform::current();
    desktop.post_mouse_event(platform::MouseEventType::LeftMouseDown, point);
    desktop.sleep_seconds(CLICK_HOLD_SECONDS);
    desktop.post_mouse_event(platform::MouseEventType::LeftMouseUp, point);
    desktop.sleep_seconds(CLICK_SETTLE_SECONDS);
    return true;
}

}  // namespace quillet::im
