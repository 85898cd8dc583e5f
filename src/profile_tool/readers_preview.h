// What the panel's strategies would take from a program under a profile entry: the inputs the two
// accessibility focus searches find, and the chat the entry's reader reads.
#pragma once

#include <string>

#include "common/json.h"

namespace quillet::profile_tool {

// A report for the agent: each input candidate with its place, then the messages read (sender,
// time, text). The entry must be one that client_profiles.json accepts; throws im::ProfileError
// otherwise.
std::string preview_readers(const Json& entry);

}  // namespace quillet::profile_tool
