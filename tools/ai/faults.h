// The stand-in AI tool's misbehaviours, chosen by TOLK_FAULT, so that every failure the panel
// must survive can be produced by a real process.
#pragma once

#include <optional>
#include <string>

#include "output.h"

namespace quillet::standin {

// Runs the misbehaviour named by TOLK_FAULT and returns the exit status, or nothing when no
// fault is asked for and the answer is to be written normally.
std::optional<int> run_fault(const std::string& answer, const StreamSettings& settings);

// Appends one JSON line to the file named by TOLK_ARGV_LOG, if any.
void log_line(const std::string& json_line);

}  // namespace quillet::standin
