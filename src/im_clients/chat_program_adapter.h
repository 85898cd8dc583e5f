// The one adapter: any chat program, the served clients included, driven by its profile
// (client_profiles.h). The profile names the strategies; this class finds the running program,
// keeps its accessibility element, and runs the focus, read and send strategies against it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "im_clients/base.h"
#include "im_clients/client_profiles.h"
#include "platform/ax_element.h"

namespace quillet::im {

// The chat input after a focusing strategy ran: the element when it was found through
// accessibility (its value then shows whether a paste arrived), nothing after a click.
struct FocusedInput {
    std::optional<platform::AXElement> element;
};

class ChatProgramAdapter : public IMClientAdapter {
public:
    // How long the program may take to come to the front before a send stops.
    static constexpr double FRONT_WAIT_SECONDS = 1.0;
    static constexpr double FRONT_POLL_SECONDS = 0.05;

    explicit ChatProgramAdapter(ChatProgramProfile profile);

    const ChatProgramProfile& profile() const { return profile_; }

    // Running and activation go by the profile's drive names when it has them (or by the
    // runtime-application provider when one is set), else by any name or class of its identity.
    bool is_running() override;
    bool activate() override;
    // Per block or joined as the profile says. Raises UnsupportedClientAction when the input
    // cannot be reached, the program is not in front when the paste would go out, or the picture
    // cannot be composed; the per-block sender raises its own errors (send_per_block.h).
    bool send_blocks(const BlockList& blocks) override;
    std::vector<ChatMessage> read_chat_messages(int max_messages = 20) override;
    std::optional<AXProbe> probe() const override;

    // What the strategies work with.
    std::optional<platform::RunningApplication> running_app() const;
    // The running program's application element, created once per process and shared by every
    // thread; nothing while it is not running.
    std::optional<platform::AXElement> app_element();
    // The application element's first window (not the largest), or nothing.
    std::optional<platform::AXElement> first_window();
    // Runs the profile's focusing strategy; nothing when no input was reached.
    std::optional<FocusedInput> focus_input();
    // Return to the process the profile names, else to the one running.
    void press_return() const;
    // Waits, within FRONT_WAIT_SECONDS, until the process has the focus.
    bool wait_in_front(std::int64_t pid) const;
    // The sentence for an input that was not reached.
    std::string input_missing_message() const;

private:
    bool send_joined(const BlockList& blocks);
    std::string return_target(const std::optional<platform::RunningApplication>& app) const;

    struct CachedElement {
        std::int64_t pid = 0;
        platform::AXElement element;
    };

    ChatProgramProfile profile_;
    std::mutex cache_mutex_;
    std::optional<CachedElement> cache_;
};

}  // namespace quillet::im
