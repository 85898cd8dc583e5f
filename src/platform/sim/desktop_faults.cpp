/*
 * Puts faults into the desktop's state, either at once or when the journal has recorded a given
 * kind of entry often enough. Waiting faults sit in the state's at_steps list; play_step_faults
 * counts them down and hands those due to play_fault. Hang and dialog faults only mark the pid,
 * for is_hung and dialog_takes_return to find later, while the other two act on windows or focus
 * on the spot.
 */
#include "platform/sim/desktop_faults.h"

#include <algorithm>

#include "platform/sim/desktop_change.h"
#include "platform/sim/desktop_state.h"

namespace quillet::platform {

namespace {

void close_windows(DesktopState& state, std::int64_t pid)
{
    std::erase_if(state.windows, [pid](const SimWindow& window) { return window.owner_pid == pid; });
    if (SimApp* app = state.running_app(pid)) {
        app->focused = 0;
        app->main_window.reset();
    }
    if (state.frontmost == pid)
        state.frontmost.reset();
    // Without this, Change would find the same revision and tell no listener that the windows are
    // gone.
    ++state.revision;
    state.journal.record("window_closed", { { "pid", pid } });
}

}  // namespace

void play_fault(DesktopState& state, const DesktopFault& fault)
{
    state.faults.running = true;
    switch (fault.kind) {
    case DesktopFault::Kind::Hang:
        state.faults.hung.insert(fault.pid);
        state.journal.record("hang", { { "pid", fault.pid } });
        break;
    case DesktopFault::Kind::CloseWindows:
        close_windows(state, fault.pid);
        break;
    case DesktopFault::Kind::TakeFocus:
        activate(state, fault.pid, "user");
        break;
    case DesktopFault::Kind::DialogTakesReturn:
        state.faults.dialog_takes_return.insert(fault.pid);
        break;
    }
    state.faults.running = false;
}

void play_step_faults(DesktopState& state, const std::string& kind)
{
    if (state.faults.running)
        return;
    // With nth 2, the first matching entry leaves remaining at 1 and the second brings it to 0,
    // which makes the fault due.
    std::vector<DesktopFault> due;
    for (StepFault& step : state.faults.at_steps) {
        if (step.kind == kind && --step.remaining == 0)
            due.push_back(step.fault);
    }
    std::erase_if(state.faults.at_steps, [](const StepFault& step) { return step.remaining <= 0; });
    for (const DesktopFault& fault : due)
        play_fault(state, fault);
}

bool is_hung(const DesktopState& state, std::int64_t pid)
{
    return state.faults.hung.contains(pid);
}

bool dialog_takes_return(DesktopState& state, std::int64_t pid)
{
    // Erasing both asks for the mark and uses it up, so one cue takes one Return.
    if (state.faults.dialog_takes_return.erase(pid) == 0)
        return false;
    state.journal.record("dialog", { { "pid", pid }, { "took", "Return" } });
    return true;
}

void SimulatedDesktop::play_fault(const DesktopFault& fault)
{
    const Change change(*this);
    // The qualifier reaches the free function; the bare name would find this member instead.
    platform::play_fault(*state_, fault);
}

void SimulatedDesktop::play_fault_at(const std::string& kind, const DesktopFault& fault, int nth)
{
    const Change change(*this);
    state_->faults.at_steps.push_back({ kind, nth, fault });
}

}  // namespace quillet::platform
