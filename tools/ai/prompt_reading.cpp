/*
 * Takes prompts apart by searching for fixed Chinese marker phrases, which must match the prompt's
 * wording byte for byte. transcript cuts out the chat block with between and groups its lines into
 * messages, and last_customer_message walks that result backwards. cloud_documents does its own
 * scan from one source heading to the next. No state is kept, and a missing opening marker gives
 * an empty result rather than an error.
 */
#include "prompt_reading.h"

#include "common/text.h"

namespace quillet::standin {

namespace {

constexpr std::string_view TRANSCRIPT_MARK = "表示你自己发的消息）：\n";
constexpr std::string_view CLOUD_SOURCE = "--- 来源：";
constexpr std::string_view CLOUD_SOURCE_END = " ---\n";

std::vector<std::string> split_lines(std::string_view s)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // Because of the <=, an empty text still gives one empty line, and a final newline gives an
    // empty last line.
    while (begin <= s.size()) {
        std::size_t end = s.find('\n', begin);
        if (end == std::string_view::npos)
            end = s.size();
        lines.emplace_back(s.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

PromptKind prompt_kind(std::string_view prompt)
{
    // The first test that succeeds decides, so a prompt holding both this phrase and 输出 JSON：
    // counts as refine.
    if (prompt.find("请输出改写后的回复：") != std::string_view::npos)
        return PromptKind::refine;
    if (prompt.find("输出 JSON：") != std::string_view::npos)
        return PromptKind::extraction;
    if (prompt.find("【用户问题】") != std::string_view::npos)
        return PromptKind::cloud;
    if (prompt.find("请输出回复：") != std::string_view::npos)
        return PromptKind::reply;
    return PromptKind::other;
}

std::string between(std::string_view prompt, std::string_view begin, std::string_view end)
{
    const std::size_t start = prompt.find(begin);
    if (start == std::string_view::npos)
        return {};
    const std::string_view rest = prompt.substr(start + begin.size());
    // An empty end needs its own case, because find would match it at position 0 and leave
    // nothing. An absent one gives npos, which takes the rest.
    return std::string(end.empty() ? rest : rest.substr(0, rest.find(end)));
}

std::vector<TranscriptLine> transcript(std::string_view prompt)
{
    // The extraction prompt has its own heading; the others share the reply prompt's.
    std::string block = between(prompt, TRANSCRIPT_MARK, "\n\n");
    if (block.empty())
        block = between(prompt, "聊天记录：\n", "\n\n");
    std::vector<TranscriptLine> lines;
    for (const std::string& line : split_lines(block)) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            // A message with line breaks continues on the next lines.
            if (!lines.empty())
                lines.back().content += "\n" + line;
            continue;
        }
        std::string sender = line.substr(0, colon);
        // "客户 [14:05]: 你好" splits at the first colon followed by a space, not the one in the time.
        // Dropping everything from " [" then leaves the sender 客户, with 你好 as the content.
        sender = sender.substr(0, sender.find(" ["));
        lines.push_back({ sender, line.substr(colon + 2) });
    }
    return lines;
}

std::string last_customer_message(std::string_view prompt)
{
    const std::vector<TranscriptLine> lines = transcript(prompt);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->sender != "我")
            return text::trim(it->content);
    }
    return {};
}

std::vector<SourceDocument> cloud_documents(std::string_view prompt)
{
    std::vector<SourceDocument> documents;
    // Cutting at the question keeps source marks inside it from being read as documents. Without
    // that divider the whole prompt is scanned.
    const std::string_view docs = prompt.substr(0, prompt.find("\n\n---\n\n【用户问题】"));
    std::size_t at = docs.find(CLOUD_SOURCE);
    while (at != std::string_view::npos) {
        const std::size_t path_begin = at + CLOUD_SOURCE.size();
        const std::size_t path_end = docs.find(CLOUD_SOURCE_END, path_begin);
        // A heading that is not closed ends the scan, and the documents found so far are kept.
        if (path_end == std::string_view::npos)
            break;
        const std::size_t text_begin = path_end + CLOUD_SOURCE_END.size();
        const std::size_t next = docs.find(CLOUD_SOURCE, text_begin);
        const std::size_t text_end = next == std::string_view::npos ? docs.size() : next;
        const std::string_view text = docs.substr(text_begin, text_end - text_begin);
        documents.push_back(
            { std::string(docs.substr(path_begin, path_end - path_begin)), text::trim(text) });
        at = next;
    }
    return documents;
}

}  // namespace quillet::standin
