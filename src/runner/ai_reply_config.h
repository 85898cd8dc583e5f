// AIReplyConfig: the settings of one AI request, made afresh for every request so that the
// default command is looked up again each time.
#pragma once

#include <string>
#include <vector>

#include "runner/ai_command.h"

namespace quillet::runner {

struct AIReplyConfig {
    std::string command = resolve_ai_command();  // full path or bare name of the tool
    std::vector<std::string> args = default_ai_args();  // argument list of the plain vector
    int timeout = 60;  // whole seconds for one run
    int max_messages = 20;  // useful messages in a transcript
    bool kb_enabled = false;  // legacy switch of the local knowledge base
    std::string kb_vault_path;  // folder of the local knowledge base
    std::string kb_mode = "none";  // "none", "local" or "cloud"
    std::string kb_scope;  // scope hint for the cloud knowledge base
};

}  // namespace quillet::runner
