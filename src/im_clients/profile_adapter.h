// A chat program driven through its profile (client_profiles.h): activated by process, its input
// focused through accessibility or by a click, messages pasted and sent with Return, and its chat
// read by text recognition of the window. It never pastes or presses Return while another
// program's window has the focus.
#pragma once

#include <optional>
#include <vector>

#include "im_clients/base.h"
#include "im_clients/client_profiles.h"
#include "platform/ax_element.h"
#include "platform/window_server.h"

namespace quillet::im {

class ProfileAdapter : public IMClientAdapter {
public:
    // The pause after a focusing click or focus request, for the program to take it.
    static constexpr double FOCUS_SETTLE_SECONDS = 0.2;
    static constexpr double CLICK_HOLD_SECONDS = 0.05;
    // How long the program may take to come to the front before the send stops.
    static constexpr double FRONT_WAIT_SECONDS = 1.0;
    static constexpr double FRONT_POLL_SECONDS = 0.05;

    explicit ProfileAdapter(ChatProgramProfile profile);

    const ChatProgramProfile& profile() const { return profile_; }

    // Raises UnsupportedClientAction when the input cannot be focused, the program's window is
    // not in front when the paste would go out, or the picture cannot be composed.
    bool send_blocks(const BlockList& blocks) override;
    std::vector<ChatMessage> read_chat_messages(int max_messages = 20) override;

private:
    // The program's largest normal window on screen.
    std::optional<platform::WindowDescription> _main_window(std::int64_t pid) const;
    // Puts the focus into the chat input the profile names; the input when it was found through
    // accessibility, nothing when a click put the focus there.
    std::optional<platform::AXElement> _focus_input(const platform::RunningApplication& app) const;
    bool _wait_in_front(std::int64_t pid) const;

    ChatProgramProfile profile_;
};

}  // namespace quillet::im
