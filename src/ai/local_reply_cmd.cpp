#include "ai/local_reply_cmd.h"

#include <algorithm>
#include <filesystem>

#include "ai/ai_reply.h"
#include "ai/prompts.h"
#include "kb/index/index_refresh.h"
#include "kb/search/kb_ask.h"
#include "kb/search/kb_search.h"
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

// Chat messages seldom hold a note's exact wording, so the literal search alone rarely finds
// enough; the chat retrieval's confident notes follow its hits.
std::vector<kb::SearchResult> grounding_notes_for(
    const std::string& query, const std::string& vault, const runner::CancelToken* cancel)
{
    std::vector<kb::SearchResult> hits = kb::search(query, vault, LOCAL_KB_TOP_K, {}, cancel);
    if (hits.size() >= static_cast<std::size_t>(LOCAL_KB_WANTED_HITS))
        return hits;
    for (kb::SearchResult& found : kb::ask(query, vault, LOCAL_KB_ASK_TOP_K, {}, cancel)) {
        const bool listed = std::any_of(
            hits.begin(), hits.end(), [&](const kb::SearchResult& hit) { return hit.path == found.path; });
        if (found.score >= kb::ASK_CONFIDENT_SCORE && !listed)
            hits.push_back(std::move(found));
    }
    return hits;
}

}  // namespace

runner::ArgumentVector _build_local_reply_cmd(const std::vector<ChatMessage>& messages,
    const runner::AIReplyConfig& config, std::string_view effective_kb_mode,
    const runner::CancelToken* cancel, VaultGrounding* grounding)
{
    if (grounding)
        *grounding = {};
    if (effective_kb_mode != KB_MODE_LOCAL)
        return runner::plain_vector(
            config.command, config.args, build_reply_prompt(messages, config.max_messages));
    const std::string& vault = config.kb_vault_path;
    require_vault(vault);
    // Not waited for: the search below sees the index as it stands, so a note added since the
    // last update is found by a later request.
    kb::start_background_update(vault);
    const std::vector<kb::SearchResult> hits = grounding_notes_for(extract_query(messages), vault, cancel);
    const std::string prompt = build_reply_prompt(messages, config.max_messages, true, hits);
    if (grounding)
        *grounding = { .searched = true, .notes = hits };
    if (hits.empty())
        return runner::directory_vector(config.command, vault, prompt);
    std::vector<std::string> paths;
    for (const kb::SearchResult& hit : hits)
        paths.push_back(hit.path);
    return runner::file_vector(config.command, paths, prompt);
}

}  // namespace quillet::ai
