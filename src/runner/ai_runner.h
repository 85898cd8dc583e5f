// The two ways of running the AI tool: to completion (refinements) and streaming, with each piece
// of the answer handed on as it arrives (reply drafts). Both block and run on worker threads.
#pragma once

#include <functional>
#include <string>

#include "runner/ai_command.h"
#include "runner/ai_errors.h"
#include "runner/ai_reply_config.h"
#include "runner/cancel_token.h"

namespace quillet::runner {

// Receives one decoded piece of the answer on the worker thread; what it throws is ignored.
using ChunkCallback = std::function<void(const std::string&)>;

// Runs `cmd` to its end under config.timeout and returns the trimmed, non-empty answer. Throws
// the AIReplyError kinds, OutputNotUtf8Error, or std::system_error when the tool cannot start.
std::string invoke_ai(const ArgumentVector& cmd, const AIReplyConfig& config);

// Runs `cmd`, passing each piece of standard output to `on_chunk` as it is read, and returns the
// whole answer trimmed and non-empty. Stops within WAIT_SLICE of `cancel` being set or of the
// deadline. Throws the AIReplyError kinds, or std::system_error when the tool cannot start.
std::string run_ai_stream(const ArgumentVector& cmd, const AIReplyConfig& config,
    const ChunkCallback& on_chunk = {}, const CancelToken* cancel = nullptr);

}  // namespace quillet::runner
