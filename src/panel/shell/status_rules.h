// What the status dot and status text say about the target: the rules in their order, with a
// missing permission first, as a pure function of what a check found.
#pragma once

#include <optional>

#include <QLatin1StringView>
#include <QString>

#include "im_clients/base.h"

namespace quillet::panel {

enum class PermissionProblem { none, accessibility, screen_recording };

struct StatusDisplay {
    QLatin1StringView dot;
    QString text;
    PermissionProblem problem = PermissionProblem::none;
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
};

// The first matching rule for `client` (none: no target chosen) and what the check found.
StatusDisplay decide_status(const std::optional<im::DiscoveredClient>& client, const StatusFacts& facts);

}  // namespace quillet::panel
