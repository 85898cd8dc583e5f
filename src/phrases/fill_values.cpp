/*
 * Collects the placeholder values known without asking; an unknown one gets no entry in the map at
 * all, rather than an empty one.
 */
#include "phrases/fill_values.h"

#include "common/text.h"

namespace quillet::phrases {

std::optional<std::string> customer_name(const std::vector<ChatMessage>& messages)
{
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        // A missing sender counts as blank, and trimming comes first so that padded forms of the
        // two reserved words are skipped too.
        const std::string sender = text::trim(it->sender.value_or(""));
        if (!sender.empty() && sender != "我" && sender != "对方")
            return sender;
    }
    return std::nullopt;
}

TemplateValues known_values(const std::vector<ChatMessage>& last_read, const std::string& clipboard_text)
{
    TemplateValues values;
    if (const auto name = customer_name(last_read))
        values[CUSTOMER_NAME_VARIABLE] = *name;
    if (!clipboard_text.empty())
        values[CLIPBOARD_VARIABLE] = clipboard_text;
    return values;
}

}  // namespace quillet::phrases
