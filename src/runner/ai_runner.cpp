#include "runner/ai_runner.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "runner/child_run.h"
#include "runner/utf8_stream.h"

namespace quillet::runner {

namespace {

std::string message(std::string_view prefix, std::string_view rest)
{
    return std::string(prefix) + std::string(rest);
}

std::string signal_message(int signal_number)
{
    const char* abbreviation = ::sigabbrev_np(signal_number);
    const std::string name = abbreviation ? "SIG" + std::string(abbreviation) : "未知信号";
    return message(
        SIGNAL_PREFIX, name + "（" + std::to_string(signal_number) + "）" + std::string(SIGNAL_SUFFIX));
}

[[noreturn]] void throw_failed(const std::string& text, int status)
{
    std::string trimmed = text::trim(text);
    if (trimmed.empty() && status < 0)
        trimmed = signal_message(-status);
    else if (trimmed.empty())
        trimmed = message(EXIT_STATUS_PREFIX, std::to_string(status));
    throw AICommandFailedError(trimmed);
}

// The start of the vector as the agent could type it: six elements, so never the prompt.
std::string first_six(const ArgumentVector& cmd)
{
    const auto end = cmd.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(cmd.size(), 6));
    return text::join(std::vector<std::string>(cmd.begin(), end), " ");
}

}  // namespace

std::string invoke_ai(const ArgumentVector& cmd, const AIReplyConfig& config)
{
    const ChildRun run = run_child(cmd, { .timeout = std::chrono::seconds(config.timeout) });
    if (run.not_found)
        throw AICommandNotFoundError(message(NOT_FOUND_PREFIX, config.command));
    if (run.timed_out)
        throw AICommandTimeoutError(std::string(TIMEOUT_MESSAGE));
    if (!is_valid_utf8(run.out) || !is_valid_utf8(run.err))
        throw OutputNotUtf8Error(std::string(NOT_UTF8_MESSAGE));
    // The stream is chosen before trimming: white space on standard error still wins.
    if (run.status && *run.status != 0)
        throw_failed(run.err.empty() ? run.out : run.err, *run.status);
    std::string answer = text::trim(run.out);
    if (answer.empty())
        throw AIEmptyResponseError(message(EMPTY_ONE_SHOT_PREFIX, first_six(cmd)));
    return answer;
}

std::string run_ai_stream(const ArgumentVector& cmd, const AIReplyConfig& config,
    const ChunkCallback& on_chunk, const CancelToken* cancel)
{
    // The answer becomes a draft the agent sends: bytes that are not text are left out of it
    // rather than sent as replacement characters.
    Utf8StreamDecoder decoder(Utf8StreamDecoder::Invalid::drop);
    std::string answer;
    const auto deliver = [&](const std::string& piece) {
        if (piece.empty())
            return;
        answer += piece;
        if (!on_chunk)
            return;
        try {
            on_chunk(piece);
        } catch (...) {
            // The view's callback only queues text; its failure must not end the stream.
        }
    };
    const auto on_output = [&](std::string_view bytes) { deliver(decoder.decode(bytes)); };
    const ChildRun run = run_child(cmd,
        { .timeout = std::chrono::seconds(config.timeout),
            .cancel = cancel,
            .on_output = on_output,
            .until_output_end = true });
    if (run.not_found)
        throw AICommandNotFoundError(message(NOT_FOUND_PREFIX, config.command));
    if (run.timed_out)
        throw AICommandTimeoutError(std::string(TIMEOUT_MESSAGE));
    deliver(decoder.finish());
    // A cancel wins even over a finished run: the agent no longer wants this answer.
    if (cancel && cancel->cancelled())
        throw AICancelledError(std::string(CANCELLED_MESSAGE));
    if (run.status && *run.status != 0)
        throw_failed(decode_utf8_lossy(run.err), *run.status);
    std::string result = text::trim(answer);
    if (result.empty())
        throw AIEmptyResponseError(std::string(EMPTY_STREAM_MESSAGE));
    return result;
}

}  // namespace quillet::runner
