// Faults of the real desktop that the simulated one plays on a test's cue: a program that hangs,
// its window closing, another program taking the focus, a dialog that takes Return. Callers hold
// the desktop's mutex.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quillet::platform {

struct DesktopState;

// How long an accessibility call into a hung program waits before it gives up, as on X11.
inline constexpr double HUNG_CALL_SECONDS = 1.0;

// What happens at a step.
struct DesktopFault {
    enum class Kind {
        Hang,  // the program stops answering: calls on it time out, it ignores input, it is not responding
        CloseWindows,  // its windows close; it keeps running without one
        TakeFocus,  // the program comes to the front, as when the agent clicks it
        DialogTakesReturn,  // a dialog of the program takes the next Return: the input keeps its text
    };
    Kind kind = Kind::Hang;
    std::int64_t pid = 0;
};

// A fault that happens right after the journal records `kind` for the nth time from now.
struct StepFault {
    std::string kind;
    int remaining = 1;
    DesktopFault fault;
};

struct DesktopFaults {
    std::set<std::int64_t> hung;
    std::set<std::int64_t> dialog_takes_return;
    std::vector<StepFault> at_steps;
    bool running = false;  // a fault is being played: its own events trigger none
};

// Plays a fault now.
void play_fault(DesktopState& state, const DesktopFault& fault);
// Called after each journal entry: plays the faults due at that step.
void play_step_faults(DesktopState& state, const std::string& kind);

bool is_hung(const DesktopState& state, std::int64_t pid);
// Whether a Return to the program goes to a dialog instead; the dialog then closes.
bool dialog_takes_return(DesktopState& state, std::int64_t pid);

}  // namespace quillet::platform
