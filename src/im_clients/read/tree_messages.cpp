#include "im_clients/read/tree_messages.h"

#include <optional>

#include "common/text.h"
#include "im_clients/read/own_messages.h"

namespace quillet::im {

namespace {

// The index a position names among `count` texts, or nothing when there is none such.
std::optional<std::size_t> index_of(std::optional<int> position, std::size_t count)
{
    if (!position)
        return std::nullopt;
    const long long index = *position < 0 ? static_cast<long long>(count) + *position : *position;
    if (index < 0 || index >= static_cast<long long>(count))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::optional<std::string> trimmed_at(const std::vector<std::string>& texts, std::optional<std::size_t> index)
{
    if (!index)
        return std::nullopt;
    std::string value = text::trim(texts[*index]);
    if (value.empty())
        return std::nullopt;
    return value;
}

// The message's text: the one named, or all texts that are neither sender nor time.
std::string content_of(const TreeItem& item, const TreeMessages& tree, std::optional<std::size_t> sender,
    std::optional<std::size_t> time)
{
    if (tree.text)
        return text::trim(trimmed_at(item.texts, index_of(tree.text, item.texts.size())).value_or(""));
    std::string content;
    for (std::size_t i = 0; i < item.texts.size(); ++i) {
        if (i == sender || i == time)
            continue;
        const std::string part = text::trim(item.texts[i]);
        if (part.empty())
            continue;
        content += content.empty() ? part : "\n" + part;
    }
    return content;
}

}  // namespace

std::vector<ChatMessage> tree_items_to_messages(const std::vector<TreeItem>& items, const TreeMessages& tree)
{
    std::vector<ChatMessage> messages;
    std::optional<std::string> header_sender;
    std::optional<std::string> header_time;
    for (const TreeItem& item : items) {
        auto sender_index = index_of(tree.sender, item.texts.size());
        auto time_index = index_of(tree.time, item.texts.size());
        // A grouped header is known by its time stamp; the items below it carry only their text.
        const bool headed = sender_index && trimmed_at(item.texts, sender_index)
            && (!tree.grouped || (time_index && is_time_or_date(item.texts[*time_index])));
        std::optional<std::string> sender;
        std::optional<std::string> time;
        if (headed) {
            sender = header_sender = trimmed_at(item.texts, sender_index);
            time = header_time = trimmed_at(item.texts, time_index);
        } else if (tree.sender) {
            // Without a header of its own an item is a message only under one drawn above it.
            if (!tree.grouped || !header_sender)
                continue;
            sender = header_sender;
            time = header_time;
        } else {
            time = trimmed_at(item.texts, time_index);
        }
        const bool continued = !headed && tree.sender;
        const std::string content = continued ? content_of(item, TreeMessages {}, std::nullopt, std::nullopt)
                                              : content_of(item, tree, sender_index, time_index);
        if (content.empty() || is_time_or_date(content))
            continue;
        if (item.own)
            sender = OWN_SENDER;
        messages.push_back({ content, time, sender });
    }
    return messages;
}

}  // namespace quillet::im
