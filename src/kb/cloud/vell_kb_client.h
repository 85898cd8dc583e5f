// The cloud knowledge-base client: asks `vell-kb` for the relevant documents, reads the top
// three from the library folder and has the AI tool answer the question from them, in one run.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kb/cloud/vell_kb_docs.h"

namespace quillet::kb {

inline constexpr std::string_view INSTALL_HINT = "npm install -g @orvane/vell-kb-cli";
// The part of the time limit left to the knowledge-base tool; the AI step gets the rest.
inline constexpr int TOOL_SHARE_SECONDS = 20;

// Base of the client's errors; each carries the message the agent sees.
class VellKBError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// vell-kb is not on the search path, or the AI command does not exist.
class VellKBUnavailableError : public VellKBError {
public:
    using VellKBError::VellKBError;
};

// The AI command did not finish in time.
class VellKBTimeoutError : public VellKBError {
public:
    using VellKBError::VellKBError;
};

// The AI command ended with a non-zero exit code.
class VellKBQueryError : public VellKBError {
public:
    using VellKBError::VellKBError;
};

struct VellKBResult {
    std::string answer;  // the AI command's standard output, trimmed; may be empty
    std::string raw_output;  // the same text
    std::string error;
};

// Pass by name: query_cloud(q, {.scope = s, .timeout = 60}).
struct CloudQueryOptions {
    std::string caller = "quilldesk";  // accepted for the tool's interface; changes nothing run
    std::string scope {};  // likewise
    int timeout = 180;  // seconds; the AI step gets timeout - TOOL_SHARE_SECONDS
    std::string ai_command {};  // empty: _tolk_bin()
    std::optional<std::vector<std::string>> ai_args {};  // absent: the default argument list
    VellKBToolLimits tool_limits {};
};

// True when an executable named vell-kb is on the search path.
bool is_available();

// "vell-kb CLI 未安装，请运行: " and the install hint.
std::string not_installed_message();

// The AI runner: tolk on the search path, else its usual install locations, else the bare name.
std::string _tolk_bin();

// Blocks for the whole exchange and cannot be interrupted. Failures while locating or reading
// documents are silent (the prompt then holds fewer); only the AI step raises, besides a
// missing vell-kb. Throws the three VellKB errors, runner::OutputNotUtf8Error for an answer that is
// not UTF-8, or std::system_error when the AI command cannot be started for another reason.
VellKBResult query_cloud(const std::string& question, const CloudQueryOptions& options = {});

}  // namespace quillet::kb
