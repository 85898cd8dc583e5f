// The quillet-kb command line over the vault index, for users and scripts:
//   quillet-kb rebuild VAULT [--db PATH]
//   quillet-kb update VAULT [--db PATH]
//   quillet-kb search QUERY --vault VAULT [--top-k N] [--db PATH]
//   quillet-kb ask CHAT_TEXT --vault VAULT [--top-k N] [--db PATH]
//   quillet-kb --help | --version
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillet::kb {

// Runs one command (the arguments without the program name). Results go to `out` as one JSON
// object per line; errors go to `err`. Returns the exit status: 0, 1 for a failed command,
// 2 for a usage error.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quillet::kb
