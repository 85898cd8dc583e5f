// What the self-checks tell the agent: which passive result deserves a word in the status line,
// and the text of the diagnosis alert.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "im_clients/self_check.h"

namespace quillet::panel {

// The mark before a client's line in the diagnosis alert.
QString diagnosis_mark(const std::string& status);

// A passive check speaks up only for a missing permission of a client that needs it, or for a
// missing window of a client not read through the accessibility tree: one that is often shows no
// window while in the back. `needs_accessibility` is the adapter's own answer
// (im::IMClientAdapter::needs_accessibility), which knows a profiled program's strategies.
bool deserves_startup_warning(const im::ProbeResult& result, bool needs_accessibility);
// "企业微信·需授予辅助功能权限" and the like.
QString startup_warning_text(const im::ProbeResult& result);

// The diagnosis alert: a warning when any result is a problem, else the "all fine" information.
struct DiagnosisReport {
    bool problem = false;
    QString message;
};
DiagnosisReport diagnosis_report(const std::vector<im::ProbeResult>& results);

}  // namespace quillet::panel
