/*
 * Answers a question in two stages: document openings are gathered into a prompt, then the AI
 * command runs once on it. query_cloud works in a fixed order, library root, documents, prompt,
 * child run, each step feeding the next. The run's outcome is then sorted into an exception or an
 * answer.
 */
#include "kb/cloud/vell_kb_client.h"

#include <chrono>

#include "common/text.h"
#include "runner/ai_command.h"
#include "runner/ai_errors.h"
#include "runner/child_run.h"
#include "runner/utf8_stream.h"

namespace quillet::kb {

namespace {

constexpr std::size_t ERROR_EXCERPT_CHARS = 200;

// The AI tool's wire text; the documents come first so that the question ends the prompt.
std::string cloud_prompt(const std::string& question, const std::vector<FetchedDoc>& docs)
{
    std::string prompt;
    // Without documents the heading is dropped but the closing instructions stay, so the model is
    // still told to say 未找到 rather than invent.
    if (!docs.empty()) {
        prompt += "【知识库文档内容（已预读，直接基于以下内容回答，无需再读文件）】\n";
        for (const FetchedDoc& doc : docs)
            prompt += "\n--- 来源：" + doc.path + " ---\n" + doc.text + "\n";
    }
    prompt += "\n\n---\n\n【用户问题】" + question;
    prompt += "\n\n请根据上方知识库文档内容回答用户问题。\n"
              "要求：只输出最终回答正文，语言简洁、条理清晰；必须在回答末尾标注来源文件路径；"
              "如文档中没有相关信息，明确说明\"未找到\"，不要编造。";
    return prompt;
}

}  // namespace

bool is_available()
{
    return runner::find_on_path(VELL_KB_NAME).has_value();
}

std::string not_installed_message()
{
    return "vell-kb CLI 未安装，请运行: " + std::string(INSTALL_HINT);
}

std::string _tolk_bin()
{
    return runner::resolve_ai_command();
}

VellKBResult query_cloud(const std::string& question, const CloudQueryOptions& options)
{
    if (!is_available())
        throw VellKBUnavailableError(not_installed_message());
    const std::string command = options.ai_command.empty() ? _tolk_bin() : options.ai_command;
    // An empty list is used as given and only an absent one takes the defaults, unlike ai_command,
    // where empty means absent.
    const std::vector<std::string>& args = options.ai_args ? *options.ai_args : runner::default_ai_args();

    // An unresolved root is "", for which _fetch_top_docs returns no documents without running its
    // query.
    const std::string root = _resolve_kb_root(options.tool_limits.list);
    const std::vector<FetchedDoc> docs = _fetch_top_docs(root, question, options.tool_limits.query);

    // A limit of zero or less still starts the command, which then times out at once.
    const int limit = options.timeout - TOOL_SHARE_SECONDS;
    // The default timeout of 180 gives 160 seconds here; the share is a fixed deduction, whatever
    // time the tool really took.
    const runner::ChildRun run
        = runner::run_child(runner::plain_vector(command, args, cloud_prompt(question, docs)),
            { .timeout = std::chrono::seconds(limit) });
    if (run.not_found)
        throw VellKBUnavailableError("AI 命令未找到（" + command + "），请确认已安装");
    if (run.timed_out)
        throw VellKBTimeoutError("知识库问答超时（" + std::to_string(limit) + "s）");
    // Checked before the exit code, so a failed command with undecodable output is reported as an
    // encoding error.
    if (!runner::is_valid_utf8(run.out))
        throw runner::OutputNotUtf8Error(std::string(runner::NOT_UTF8_MESSAGE));
    const std::string answer = text::trim(run.out);
    if (run.status && *run.status != 0) {
        const std::string err = text::trim(runner::decode_utf8_lossy(run.err));
        // Blank error output falls back to the standard output, where some commands print their
        // failures.
        throw VellKBQueryError("AI 命令返回错误（exitcode=" + std::to_string(*run.status)
            + "）: " + text::prefix(err.empty() ? answer : err, ERROR_EXCERPT_CHARS));
    }
    return { .answer = answer, .raw_output = answer, .error = {} };
}

}  // namespace quillet::kb
