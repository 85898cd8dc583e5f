#include "ai/ai_reply.h"

#include <algorithm>

#include "ai/local_reply_cmd.h"
#include "ai/prompts.h"
#include "common/text.h"
#include "kb/cloud/vell_kb_client.h"
#include "runner/ai_errors.h"

namespace quillet::ai {

namespace {

void require_useful(const std::vector<ChatMessage>& messages)
{
    if (std::none_of(messages.begin(), messages.end(), is_useful))
        throw runner::AIEmptyResponseError("没有可用于生成回复的聊天内容");
}

void throw_if_cancelled(const runner::CancelToken* cancel)
{
    if (cancel && cancel->cancelled())
        throw runner::AICancelledError(std::string(runner::CANCELLED_MESSAGE));
}

// The client's errors become the runner's kinds with their messages unchanged, so that the
// view reports every mode alike.
kb::VellKBResult ask_cloud(const std::string& query, const runner::AIReplyConfig& config)
{
    try {
        // The caller keeps its default, the panel's own name.
        return kb::query_cloud(query,
            { .scope = config.kb_scope,
                .timeout = config.timeout,
                .ai_command = config.command,
                .ai_args = config.args });
    } catch (const kb::VellKBTimeoutError& e) {
        throw runner::AICommandTimeoutError(e.what());
    } catch (const kb::VellKBError& e) {
        throw runner::AICommandFailedError(e.what());
    }
}

}  // namespace

std::string _effective_kb_mode(const runner::AIReplyConfig& config)
{
    // The old switch counts only against "none": with kb_enabled on, "none" becomes "local" but
    // "cloud" stays "cloud".
    if (config.kb_mode == KB_MODE_NONE && config.kb_enabled)
        return KB_MODE_LOCAL;
    return config.kb_mode;
}

std::string generate_reply_stream(const std::vector<ChatMessage>& messages,
    const runner::AIReplyConfig& config, const runner::ChunkCallback& on_chunk,
    const runner::CancelToken* cancel, VaultGrounding* grounding)
{
    require_useful(messages);
    const std::string mode = _effective_kb_mode(config);
    if (mode != KB_MODE_CLOUD) {
        runner::ArgumentVector command = _build_local_reply_cmd(messages, config, mode, cancel, grounding);
        // A cancel during the knowledge search starts no tool.
        throw_if_cancelled(cancel);
        return runner::run_ai_stream(command, config, on_chunk, cancel);
    }
    // The cloud call cannot be interrupted: the flag is looked at on either side of it.
    throw_if_cancelled(cancel);
    std::string reply = generate_reply(messages, config);
    throw_if_cancelled(cancel);
    if (on_chunk) {
        try {
            on_chunk(reply);
        } catch (...) {
            // As in streaming: the view's callback only queues text.
        }
    }
    return reply;
}

std::string generate_reply(const std::vector<ChatMessage>& messages, const runner::AIReplyConfig& config)
{
    // Repeated from generate_reply_stream because this function can also be called directly;
    // without it a blank chat would send an empty query.
    require_useful(messages);
    if (!kb::is_available())
        throw runner::AICommandFailedError(kb::not_installed_message());
    std::string answer = ask_cloud(extract_query(messages), config).answer;
    if (answer.empty())
        throw runner::AIEmptyResponseError("云端知识库未返回有效回答");
    return answer;
}

std::string refine_reply(const std::vector<ChatMessage>& messages, const std::string& current_draft,
    const std::string& instruction, const runner::AIReplyConfig& config)
{
    const std::string draft = text::trim(current_draft);
    if (draft.empty())
        throw runner::AIEmptyResponseError("没有可改写的草稿内容");
    const std::string wanted = text::trim(instruction);
    if (wanted.empty())
        throw runner::AICommandFailedError("请提供修改要求");
    const std::string prompt = build_refine_prompt(messages, draft, wanted, config.max_messages);
    return runner::invoke_ai(runner::plain_vector(config.command, config.args, prompt), config);
}

}  // namespace quillet::ai
