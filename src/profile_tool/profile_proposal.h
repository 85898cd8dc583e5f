// A starting profile for a chat program, proposed from one dump of its tree: who it is, the
// input the accessibility focus would take (else a click to be measured), and how its chat is
// read (the tree's messages, else recognition of the window).
#pragma once

#include <string>
#include <vector>

#include "common/json.h"
#include "profile_tool/tree_dump.h"

namespace quillet::profile_tool {

// Who the program is, as the window list shows it.
struct ProgramIdentity {
    std::string process_name;
    std::string window_class;
};

// The entry for client_profiles.json ("programs" holds such entries). The tree is a dump from the
// application element (tree_dump.h). Where the tree has no editable text area or field the input
// is a click at the middle, 40 points above the bottom, for `quillet-profile point` to correct;
// where no list or table holds rows with texts the chat is read by recognition of the whole window.
Json propose_profile(const ProgramIdentity& identity, const std::vector<TreeNode>& tree);

}  // namespace quillet::profile_tool
