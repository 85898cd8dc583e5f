// What the status dot and status text say about the target: the rules in their order, with a
// missing permission first, as a pure function of what a check found.
#pragma once

#include <optional>

#include <QLatin1StringView>
#include <QString>

#include "im_clients/base.h"

namespace quillet::panel {

// What the inline bar says besides the status line: a missing permission, or a desktop without
// the window manager every lookup of a program goes through.
enum class StatusProblem { none, accessibility, screen_recording, window_manager };

inline constexpr const char* NO_WINDOW_MANAGER = "窗口管理器不支持 EWMH，无法找到聊天程序的窗口";

struct StatusDisplay {
    QLatin1StringView dot;
    QString text;
    StatusProblem problem = StatusProblem::none;
};

// Whether the client cannot work without the accessibility permission: its adapter's answer
// (im::IMClientAdapter::needs_accessibility), else its row of the probe table; a missing client
// or probe counts as using accessibility.
bool uses_accessibility(const std::optional<im::DiscoveredClient>& client);

// What a status check found.
struct StatusFacts {
    im::Reach reach = im::Reach::NotRunning;  // of the target (IMClientAdapter::reach)
    // The target was found running, at the discovery or by an earlier check: not running now, a
    // program whose behaviour is not confirmed has quit (or was killed) rather than never started.
    bool seen_running = false;
    bool accessibility_trusted = true;
    bool screen_recording_granted = true;
    bool window_manager = true;  // Platform::has_window_manager
};

// The first matching rule for `client` (none: no target chosen) and what the check found. A
// desktop without a window manager comes first: no program can be found on it, whatever else
// holds.
StatusDisplay decide_status(const std::optional<im::DiscoveredClient>& client, const StatusFacts& facts);

}  // namespace quillet::panel
