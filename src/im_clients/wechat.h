// The WeChat (微信) adapter: a client that shows only its windows to accessibility, so it is driven
// by a click at a fixed spot of its main window and read by text recognition on a capture.
#pragma once

#include <optional>
#include <vector>

#include "im_clients/named_client.h"
#include "platform/geometry.h"

namespace quillet::im {

class WechatAdapter : public NamedClientAdapter {
public:
    static constexpr const char* CLIENT_ID = "wechat";
    // Return is sent to the process by this name, whatever its localized name.
    static constexpr const char* PROCESS_NAME = "WeChat";
    // The click is held this long, and the input given this long to take the focus.
    static constexpr double CLICK_HOLD_SECONDS = 0.05;
    static constexpr double CLICK_SETTLE_SECONDS = 0.2;

    WechatAdapter();

    // Clicks into the input area, then pastes the text blocks as one message, or all blocks as
    // one picture when any is an image. Raises UnsupportedClientAction when there is no window
    // to click into or the picture cannot be composed.
    bool send_blocks(const BlockList& blocks) override;
    // The chat on screen, by text recognition; WeChat is not activated.
    std::vector<ChatMessage> read_chat_messages(int max_messages = 20) override;

private:
    // The largest accessibility window's frame in global points.
    std::optional<platform::RectF> _get_window_bounds() const;
    // A left click horizontally centred, the probe's offset above the window's bottom edge.
    // True when it was posted; whether the input took the focus is not known.
    bool _click_input_area() const;
};

}  // namespace quillet::im
