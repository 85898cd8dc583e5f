/*
 * Builds the Chinese prompts for replying, refining and extracting, and the search query for the
 * vault. They all draw on the chat through last_useful, which drops blank messages and then keeps
 * the newest ones. For the prompts format_transcript turns these into sender lines, while
 * extract_query takes the bare contents. Each prompt is gathered as a list of lines and joined by
 * line feeds, so an empty string in a list is a blank line in the prompt.
 */
#include "ai/prompts.h"

#include <algorithm>

#include "common/text.h"

namespace quillet::ai {

namespace {

using Lines = std::vector<std::string>;

// Explains to the tool the line shape that format_message writes, so the two must change together.
// The reply and refine prompts share it.
constexpr const char* TRANSCRIPT_HEADING
    = "最近聊天记录（格式：发送者 [时间]: 内容；发送者=我 表示你自己发的消息）：";

// The last `n` useful messages, in list order.
std::vector<const ChatMessage*> last_useful(const std::vector<ChatMessage>& messages, int n)
{
    // Points into the caller's vector, so the result must not outlive `messages` or a change to
    // it.
    std::vector<const ChatMessage*> useful;
    for (const ChatMessage& message : messages) {
        if (is_useful(message))
            useful.push_back(&message);
    }
    // A negative `n` is raised to 0 before the cast, which would otherwise make it a huge count
    // and keep everything. With 5 useful messages and n = 3, keep is 3 and the first 2 are erased.
    const std::size_t keep = std::min(useful.size(), static_cast<std::size_t>(std::max(n, 0)));
    useful.erase(useful.begin(), useful.end() - static_cast<std::ptrdiff_t>(keep));
    return useful;
}

void append(Lines& lines, std::initializer_list<std::string> more)
{
    lines.insert(lines.end(), more);
}

// The text tells the tool that the list is sorted by relevance, so `results` must arrive in rank
// order; the numbers shown start at 1.
void append_candidates(Lines& lines, const std::vector<kb::SearchResult>& results)
{
    append(lines,
        {
            "以下是从知识库中预检索到的候选文档（按相关度排序），请从中选择 3~5 "
            "个你认为最相关的文件精读后再生成回复。如果这些文档都不相关，可以不参考。",
            "",
            "【候选文档】",
        });
    for (std::size_t i = 0; i < results.size(); ++i) {
        const kb::SearchResult& doc = results[i];
        append(lines,
            {
                std::to_string(i + 1) + ". " + doc.title,
                "   场景：" + doc.scenario,
                "   标签：" + text::join(doc.tags, " "),
                "   摘要：" + doc.snippet,
            });
    }
    lines.emplace_back();
}

}  // namespace

bool is_useful(const ChatMessage& message)
{
    return text::has_non_space(message.content);
}

std::string format_message(const ChatMessage& message)
{
    std::string sender = text::trim(message.sender.value_or(""));
    if (sender.empty())
        sender = "对方";
    // Only the ends are trimmed: line breaks inside a message stay, and it then spans several
    // lines of the transcript.
    const std::string content = text::trim(message.content);
    if (message.time && !message.time->empty())
        return sender + " [" + *message.time + "]: " + content;
    return sender + ": " + content;
}

std::string format_transcript(const std::vector<ChatMessage>& messages, int max_messages)
{
    Lines lines;
    for (const ChatMessage* message : last_useful(messages, max_messages))
        lines.push_back(format_message(*message));
    return text::join(lines, "\n");
}

std::string extract_query(const std::vector<ChatMessage>& messages, int n)
{
    Lines parts;
    for (const ChatMessage* message : last_useful(messages, n))
        parts.push_back(text::trim(message->content));
    return text::join(parts, " ");
}

std::string build_reply_prompt(const std::vector<ChatMessage>& messages, int max_messages, bool kb_enabled,
    const std::vector<kb::SearchResult>& search_results)
{
    Lines lines;
    // Candidates win over `kb_enabled`: the request to search the folder is added only when there
    // are none. This matches _build_local_reply_cmd, which hands over the found files or else the
    // whole folder. With neither, the prompt starts at the general instructions.
    if (!search_results.empty()) {
        append_candidates(lines, search_results);
    } else if (kb_enabled) {
        append(lines,
            {
                "你可以访问本地知识库目录中的文档。请先根据聊天内容在知识库中检索相关文档，"
                "结合检索结果和聊天上下文，生成一段可以直接发送的中文回复。",
                "",
            });
    }
    append(lines,
        {
            "你是 IM 聊天回复助手。请根据下面最近的聊天记录，生成一段可以直接发送的中文回复。",
            "",
            "要求：",
            "1. 只输出最终回复正文，不要标题、解释、Markdown 或代码块。",
            "2. 语气礼貌、简洁、专业。",
            "3. 不要承诺无法从聊天记录确认的事实。",
            "4. 如果信息不足，先表达已收到，并说明需要进一步确认。",
            "",
            TRANSCRIPT_HEADING,
            format_transcript(messages, max_messages),
            "",
            "请输出回复：",
        });
    return text::join(lines, "\n");
}

std::string build_extraction_prompt(
    const std::vector<ChatMessage>& messages, const std::string& reply, int max_messages)
{
    // The keys named in the sample object are the only place where the entry's shape is set, as
    // parse_kb_entry passes on whatever object comes back. `reply` goes in untrimmed.
    return text::join(
        {
            "你是知识库整理助手。请根据下面的聊天记录和候选回复，提炼出结构化的知识库条目。",
            "",
            "严格只输出一个 JSON 对象，不输出任何其他文字，格式：",
            // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line of JSON, split in two
            R"({"title": "简短标题（10字以内）", "scenario": "适用场景描述（20字以内）", )"
            R"("tags": ["标签1", "标签2"]})",
            "",
            "聊天记录：",
            format_transcript(messages, max_messages),
            "",
            "候选回复：",
            reply,
            "",
            "输出 JSON：",
        },
        "\n");
}

std::string build_refine_prompt(const std::vector<ChatMessage>& messages, const std::string& current_draft,
    const std::string& instruction, int max_messages)
{
    Lines lines {
        "你是 IM 聊天回复助手。下面有一段「当前草稿回复」和一条「修改要求」，请按修改要求改写这段草稿。",
        "",
        "要求：",
        "1. 只输出改写后的回复正文，不要标题、解释、Markdown 或代码块。",
        "2. 保持原意，并与聊天上下文一致。",
        "3. 严格按「修改要求」调整语气 / 长度 / 措辞。",
        "",
    };
    const std::string transcript = format_transcript(messages, max_messages);
    // Without useful messages the heading is left out as well, so that it does not stand over
    // nothing; the draft and the instruction are enough for a rewrite.
    if (!transcript.empty())
        append(lines, { TRANSCRIPT_HEADING, transcript, "" });
    append(lines,
        {
            "当前草稿回复：",
            current_draft,
            "",
            "修改要求：" + instruction,
            "",
            "请输出改写后的回复：",
        });
    return text::join(lines, "\n");
}

}  // namespace quillet::ai
