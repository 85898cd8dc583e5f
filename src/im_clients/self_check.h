// The structure self-check: looks, without sending anything, for each running client's chat
// input and message nodes where the probe table expects them, and reports per client.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "im_clients/base.h"
#include "im_clients/probes.h"
#include "platform/ax_element.h"

namespace quillet::im {

inline constexpr const char* STATUS_OK = "ok";
inline constexpr const char* STATUS_DEGRADED = "degraded";
inline constexpr const char* STATUS_NOT_RUNNING = "not_running";
inline constexpr const char* STATUS_NO_WINDOW = "no_window";
inline constexpr const char* STATUS_NO_PERMISSION = "no_permission";
inline constexpr const char* STATUS_SKIPPED = "skipped";

// The outcome of one client's check; detail is a sentence for the user.
struct ProbeResult {
    std::string client_id;
    std::string display_name;
    std::string status;  // one of the STATUS_ codes
    std::string detail;

    // "degraded", "no_window" and "no_permission" need the agent's attention.
    bool is_problem() const;
    bool operator==(const ProbeResult&) const = default;
};

// A status with its detail (or a fragment of one).
using StatusDetail = std::pair<std::string, std::string>;

// The input's verdict: ok without an input probe, degraded when not found, else ok with the depth.
StatusDetail classify_input(const std::optional<ElementProbe>& input, std::optional<int> found_depth);
// The message nodes' verdict: ok with no text without a message probe, else by `found`.
StatusDetail classify_message(const std::optional<ElementProbe>& message, bool found);
// Degraded when either is; the non-empty fragments, input first, joined with "；".
StatusDetail combine(const StatusDetail& input, const StatusDetail& message);

// The smallest depth, at most max_depth, at which the role occurs below root.
std::optional<int> bfs_shallowest_depth(
    const platform::AXElement& root, const std::string& role, int max_depth);
// Whether the role occurs at exactly `depth`, walking no deeper than max_depth.
bool bfs_role_exists_at_depth(
    const platform::AXElement& root, const std::string& role, int depth, int max_depth);

// Checks one client against its probe (the adapter's, else the given one). With `activate`
// an accessibility client is brought to the front first; WeChat is never activated. Platform
// failures become statuses.
ProbeResult run_probe(const IMClientAdapter& adapter, bool activate = true);
ProbeResult run_probe(const IMClientAdapter& adapter, const AXProbe& probe, bool activate = true);

// run_probe for every client that has an adapter, in order; a check that throws is reported as
// degraded with "自检异常: " and the error.
std::vector<ProbeResult> run_self_check(const std::vector<DiscoveredClient>& clients, bool activate = true);

}  // namespace quillet::im
