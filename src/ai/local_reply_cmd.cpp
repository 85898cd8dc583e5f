#include "ai/local_reply_cmd.h"

#include <filesystem>

#include "ai/ai_reply.h"
#include "ai/prompts.h"
#include "kb/index_refresh.h"
#include "kb/kb_search.h"
#include "runner/ai_errors.h"

namespace quillet::ai {

namespace {

void require_vault(const std::string& vault_path)
{
    if (vault_path.empty())
        throw runner::AICommandFailedError("知识库已启用但未配置路径，请在设置中选择 Obsidian vault 文件夹");
    std::error_code ec;
    if (!std::filesystem::is_directory(vault_path, ec))
        throw runner::AICommandFailedError("知识库路径不存在或不是目录：" + vault_path);
}

}  // namespace

runner::ArgumentVector _build_local_reply_cmd(const std::vector<ChatMessage>& messages,
    const runner::AIReplyConfig& config, std::string_view effective_kb_mode)
{
    if (effective_kb_mode != KB_MODE_LOCAL)
        return runner::plain_vector(
            config.command, config.args, build_reply_prompt(messages, config.max_messages));
    const std::string& vault = config.kb_vault_path;
    require_vault(vault);
    // Not waited for: the search below sees the index as it stands, so a note added since the
    // last update is found by a later request.
    kb::start_background_update(vault);
    const std::vector<kb::SearchResult> hits = kb::search(extract_query(messages), vault);
    const std::string prompt = build_reply_prompt(messages, config.max_messages, true, hits);
    if (hits.empty())
        return runner::directory_vector(config.command, vault, prompt);
    std::vector<std::string> paths;
    for (const kb::SearchResult& hit : hits)
        paths.push_back(hit.path);
    return runner::file_vector(config.command, paths, prompt);
}

}  // namespace quillet::ai
