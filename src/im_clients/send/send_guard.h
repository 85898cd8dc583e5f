// One send's watch over its program: a single deadline, and before each step that acts on the
// desktop (focus, paste, Return) a check that the program still has its window, still handles its
// events, still owns the active window and the time is not up. Once it gives up, nothing of the
// send acts any more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ax_element.h"

namespace quillet::im {

// The time a send may take: a first message, and each further one of a send one by one.
inline constexpr double SEND_SECONDS = 4.0;
inline constexpr double SEND_SECONDS_PER_FURTHER_MESSAGE = 2.5;
// How long the program may take to come to the front after its activation.
inline constexpr double FRONT_WAIT_SECONDS = 1.0;
inline constexpr double FRONT_POLL_SECONDS = 0.05;

class SendGuard {
public:
    // Starts the clock for a send of `messages` messages into the process.
    SendGuard(std::string display_name, std::int64_t pid, int messages = 1);

    const std::string& display_name() const { return display_name_; }

    // After the activation: waits, within FRONT_WAIT_SECONDS and the deadline, until the program
    // owns the active window; from then on every check asks for it. Throws as check() does.
    void wait_in_front();
    // Before a step: ProgramWindowClosed when the program has no window any more,
    // ProgramNotResponding when it does not handle its events (keys would wait in its queue and
    // land whenever it wakes) or the time is up, FocusMovedAway when another program owns the
    // active window.
    void check() const;
    // Whether the send may still act on the desktop, as check() sees it, without raising.
    bool may_act() const;
    // Raises ProgramNotResponding when the program does not answer accessibility calls; used
    // when a search found nothing, to tell a hung program from a missing input.
    void check_answering(const platform::AXElement& element) const;
    // The input's text as accessibility reads it; nothing when it has no value. Raises
    // ProgramNotResponding when the call timed out.
    std::optional<std::string> read_input(const platform::AXElement& input) const;
    bool expired() const;

private:
    [[noreturn]] void fail_unanswered() const;

    std::string display_name_;
    std::int64_t pid_;
    double deadline_;
    bool had_window_;  // a program that never showed a window cannot lose it
    bool in_front_ = false;
};

// The same text, line breaks read as line feeds and white space at both ends ignored.
bool same_text(const std::optional<std::string>& value, const std::string& text);

}  // namespace quillet::im
