// How the stand-in AI tool reads the panel's prompts: which kind of request a prompt is, and the
// parts of it (transcript, draft, instruction, documents) that its answer is made from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::standin {

enum class PromptKind { reply, refine, extraction, cloud, other };

PromptKind prompt_kind(std::string_view prompt);

// The text between `begin` and `end` (to the end of the prompt when `end` is absent or empty),
// or empty when `begin` is absent.
std::string between(std::string_view prompt, std::string_view begin, std::string_view end = {});

struct TranscriptLine {
    std::string sender;
    std::string content;
};

// The transcript lines of a reply, refine or extraction prompt, oldest first.
std::vector<TranscriptLine> transcript(std::string_view prompt);

// The content of the newest message not sent by the agent, or empty.
std::string last_customer_message(std::string_view prompt);

// The documents of a cloud knowledge-base prompt: source path and text, in order.
struct SourceDocument {
    std::string path;
    std::string text;
};
std::vector<SourceDocument> cloud_documents(std::string_view prompt);

}  // namespace quillet::standin
