/*
 * Asks the AI tool for a knowledge-base entry and reads its answer as a JSON object.
 * extract_kb_entry builds the prompt and runs the tool; parse_kb_entry strips the code fence and
 * checks the result.
 */
#include "ai/kb_entry_extraction.h"

#include <sstream>
#include <string_view>

#include "ai/prompts.h"
#include "common/text.h"
#include "runner/ai_command.h"
#include "runner/ai_runner.h"

namespace quillet::ai {

namespace {

constexpr std::string_view FENCE = "```";

// Models like to wrap JSON in a fenced code block; every fence line goes, an indented one stays.
std::string unfence(const std::string& output)
{
    // Only a fence at the very first character counts; output opening with anything else goes to
    // the parser as it came.
    if (!output.starts_with(FENCE))
        return output;
    std::vector<std::string> kept;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(FENCE))
            kept.push_back(line);
    }
    return text::trim(text::join(kept, "\n"));
}

}  // namespace

std::optional<Json> extract_kb_entry(
    const std::vector<ChatMessage>& messages, const std::string& reply, const runner::AIReplyConfig& config)
{
    std::string output;
    try {
        // Built inside the try, so a failure here also ends as an empty result.
        const std::string prompt = build_extraction_prompt(messages, reply, config.max_messages);
        output = runner::invoke_ai(runner::extraction_vector(config.command, prompt), config);
    } catch (const std::exception&) {
        return std::nullopt;  // the form then opens empty
    }
    return parse_kb_entry(output);
}

std::optional<Json> parse_kb_entry(const std::string& output)
{
    std::optional<Json> entry = try_parse_json_bounded(unfence(output));
    // Valid JSON of another kind, such as an array, is refused too; the object's keys are not
    // checked.
    if (!entry || !entry->is_object())
        return std::nullopt;
    return entry;
}

}  // namespace quillet::ai
