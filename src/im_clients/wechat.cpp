/*
 * Sends by screen position and reads by text recognition. For a send, control runs from activating
 * the application, through a click computed from its window frame, to paste_message. That order
 * matters: the click is meant to put the focus in the input before the paste arrives. Nothing is
 * remembered between calls, so a moved or resized window is measured afresh.
 */
#include "im_clients/wechat.h"

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/paste_send.h"
#include "im_clients/probes.h"
#include "im_clients/wechat_ocr.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// Points above the window's bottom edge, from WeChat's row of the probe table.
int click_bottom_offset()
{
    // Looked up on first use and kept for the life of the process; a failed lookup throws here and
    // is tried again next time.
    static const int offset = get_probe(WechatAdapter::CLIENT_ID).value().click_bottom_offset.value();
    return offset;
}

}  // namespace

WechatAdapter::WechatAdapter()
    : NamedClientAdapter({ CLIENT_ID, "微信", { "微信", "WeChat" },
        { "com.tencent.xinWeChat", "com.tencent.xinwechat" }, FULL_CAPABILITIES })
{
}

bool WechatAdapter::send_blocks(const BlockList& blocks)
{
    const auto name = _get_app_name();
    if (!name || !ax::activate_app(*name))
        return false;
    // False means that the window or its frame could not be read, not that the click missed.
    if (!_click_input_area())
        throw UnsupportedClientAction("微信未找到聊天窗口，请先在微信中选中一个聊天");
    return paste_message(blocks, PROCESS_NAME, "微信图片合成失败: ");
}

std::vector<ChatMessage> WechatAdapter::read_chat_messages(int max_messages)
{
    return wechat_ocr::read_chat_messages(max_messages);
}

std::optional<platform::RectF> WechatAdapter::_get_window_bounds() const
{
    // When no name resolves, the first listed one is still tried.
    const auto application = ax::get_ax_element(_get_app_name().value_or(app_names().front()));
    if (!application)
        return std::nullopt;
    const auto window
        = ax::get_largest_window(ax::ax_windows(*application).value_or(std::vector<platform::AXElement> {}));
    if (!window)
        return std::nullopt;
    const auto position = ax::ax_position(*window);
    const auto size = ax::ax_size(*window);
    if (!position || !size)
        return std::nullopt;
    return platform::RectF { position->x, position->y, size->width, size->height };
}

bool WechatAdapter::_click_input_area() const
{
    const auto frame = _get_window_bounds();
    if (!frame)
        return false;
    // Y grows downward, so subtracting moves up from the bottom edge: a frame at (100, 50) sized
    // 800 by 600 gives x = 500 and y = 650 minus the offset.
    const platform::PointF point { frame->x + frame->width / 2,
        frame->y + frame->height - click_bottom_offset() };
    platform::Platform& desktop = platform::current();
    desktop.post_mouse_event(platform::MouseEventType::LeftMouseDown, point);
    desktop.sleep_seconds(CLICK_HOLD_SECONDS);
    desktop.post_mouse_event(platform::MouseEventType::LeftMouseUp, point);
    desktop.sleep_seconds(CLICK_SETTLE_SECONDS);
    return true;
}

}  // namespace quillet::im
