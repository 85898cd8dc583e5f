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
#include "im_clients/profiles/client_profiles.h"
#include "platform/ax_element.h"

namespace quillet::im {

class SendGuard;

// The chat input after a focusing strategy ran: the element when it was found through
// accessibility (its value then shows whether a paste arrived), nothing after a click.
struct FocusedInput {
    std::optional<platform::AXElement> element;
};

class ChatProgramAdapter : public IMClientAdapter {
public:
    explicit ChatProgramAdapter(ChatProgramProfile profile);

    const ChatProgramProfile& profile() const { return profile_; }

    // Running and activation go by the profile's drive names when it has them (or by the
    // runtime-application provider when one is set), else by any name or class of its identity.
    bool is_running() override;
    // Running, handling its events, then its window and input as program_reach.h describes.
    Reach reach() override;
    bool activate() override;
    // Per block or joined as the profile says, under one deadline and checked at each step
    // (send_guard.h, send_steps.h), the clipboard put back whole afterwards; for a program that
    // takes no pictures the text blocks alone. Raises UnsupportedClientAction when the blocks are
    // pictures such a program cannot take, the input cannot be reached or the picture cannot be
    // composed, the SendNotDelivered family when the message did not go out; the per-block sender
    // raises its own errors (send_per_block.h).
    SendResult send_blocks(const BlockList& blocks) override;
    bool takes_pictures() const override { return profile_.takes_pictures; }
    std::vector<ChatMessage> read_chat_messages(int max_messages = 20) override;
    std::optional<AXProbe> probe() const override;
    // A profile's probe lists what it reads from the tree; without one only a click placed in the
    // accessibility tree's window needs it (a click and recognition work without).
    bool needs_accessibility() const override;
    // Its own largest window of the window list (for chat bubbles, as that reader finds it).
    bool main_window_shown() const override;

    // What the strategies work with.
    std::optional<platform::RunningApplication> running_app() const;
    // The running program's application element, created once per process and shared by every
    // thread; nothing while it is not running.
    std::optional<platform::AXElement> app_element();
    // The application element's first window (not the largest), or nothing.
    std::optional<platform::AXElement> first_window();
    // Runs the profile's focusing strategy; nothing when no input was reached. A send passes its
    // guard, checked right before a click.
    std::optional<FocusedInput> focus_input(const SendGuard* guard = nullptr);
    // Return to the process the profile names, else to the one running; false when nothing was
    // typed (the program does not own the active window).
    bool press_return() const;
    // The sentence for an input that was not reached; it names the accessibility permission only
    // while the desktop withholds it.
    std::string input_missing_message() const;
    // After focus_input gave nothing: InputNotEditable when the search reached a text area that
    // takes no text, which a send refuses, so that the agent is told that rather than asked to
    // select a chat.
    void refuse_uneditable_input();

private:
    SendResult send_joined(const BlockList& blocks);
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
