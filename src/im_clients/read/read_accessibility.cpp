#include "im_clients/read/read_accessibility.h"

#include <limits>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "common/text.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/read/own_messages.h"
#include "im_clients/read/read_recognised_lines.h"
#include "im_clients/read/tree_messages.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

std::optional<Box> box_of(const platform::AXElement& element)
{
    const auto position = ax::ax_position(element);
    const auto size = ax::ax_size(element);
    if (!position || !size)
        return std::nullopt;
    return Box { position->x, position->y, size->width, size->height };
}

std::vector<platform::AXFound> found(const platform::AXElement& root, const std::string& role, bool with_text)
{
    platform::AXSearch search = platform::current().find_elements(root, { role, false, with_text });
    if (search.error != platform::AX_ERROR_SUCCESS)
        return {};
    return std::move(search.found);
}

std::optional<platform::AXElement> largest_window(ChatProgramAdapter& program)
{
    const auto application = program.app_element();
    if (!application)
        return std::nullopt;
    const auto windows = ax::ax_windows(*application);
    if (!windows || windows->empty())
        return std::nullopt;
    return ax::get_largest_window(*windows);
}

// Whether the item's first text is centred right of the fraction of the container's width.
bool drawn_right(const std::vector<platform::AXFound>& texts, const Box& container, double fraction)
{
    if (texts.empty() || container.width <= 0)
        return false;
    const auto text = box_of(texts.front().element);
    return text && (text->x + text->width / 2 - container.x) / container.width > fraction;
}

// The chat's title: the nearest static text above the container that starts within its columns.
// The messages' own texts (`read`, in tree order like the window's) are passed over unread: they
// are most of the window's texts and none of them is the title.
std::optional<std::string> title_above(
    const platform::AXElement& window, const Box& container, const std::vector<platform::AXElement>& read)
{
    std::optional<std::string> title;
    double nearest = std::numeric_limits<double>::lowest();
    std::size_t next_read = 0;
    for (const platform::AXFound& text : found(window, "AXStaticText", false)) {
        if (next_read < read.size() && text.element == read[next_read]) {
            ++next_read;
            continue;
        }
        const auto box = box_of(text.element);
        if (!box || box->x < container.x || box->x >= container.x + container.width
            || box->y + box->height > container.y || box->y <= nearest)
            continue;
        auto value = ax::ax_text(text.element, platform::AX_VALUE);
        if (!value || text::trim(*value).empty())
            continue;
        nearest = box->y;
        title = std::move(value);
    }
    return title;
}

}  // namespace

std::optional<platform::AXElement> find_message_container(ChatProgramAdapter& program)
{
    const auto window = largest_window(program);
    if (!window)
        return std::nullopt;
    const TreeMessages& tree = program.profile().tree;
    std::vector<platform::AXElement> candidates;
    for (platform::AXFound& container : found(*window, tree.container_role, false)) {
        if (tree.container_title.empty()
            || ax::ax_text(container.element, platform::AX_TITLE) == tree.container_title)
            candidates.push_back(std::move(container.element));
    }
    if (!tree.rightmost)
        return ax::get_largest_window(candidates);
    std::optional<platform::AXElement> rightmost;
    double right_x = 0;
    for (const platform::AXElement& candidate : candidates) {
        const auto box = box_of(candidate);
        // Elements that are not on screen read at a far negative position, or with no area.
        if (!box || box->x < 0 || box->width <= 1 || box->height <= 1)
            continue;
        if (!rightmost || box->x > right_x) {
            rightmost = candidate;
            right_x = box->x;
        }
    }
    return rightmost;
}

std::vector<ChatMessage> read_accessibility(ChatProgramAdapter& program, int max_messages)
{
    const ChatProgramProfile& profile = program.profile();
    std::vector<ChatMessage> messages;
    if (const auto container = find_message_container(program)) {
        const std::optional<Box> area = box_of(*container);
        std::vector<TreeItem> items;
        std::vector<platform::AXElement> read_texts;
        for (const platform::AXFound& item : found(*container, profile.tree.item_role, false)) {
            const std::vector<platform::AXFound> texts = found(item.element, profile.tree.text_role, true);
            TreeItem read;
            for (const platform::AXFound& text : texts) {
                read.texts.push_back(text.text.value_or(""));
                read_texts.push_back(text.element);
            }
            read.own = profile.own.right_of && area && drawn_right(texts, *area, *profile.own.right_of);
            items.push_back(std::move(read));
        }
        messages = tree_items_to_messages(items, profile.tree);
        std::optional<std::string> peer;
        if (profile.own.peer_is_title && area && !messages.empty())
            peer = title_above(largest_window(program).value_or(*container), *area, read_texts);
        mark_own_senders(messages, profile.own, std::nullopt, peer);
    }
    if (messages.empty())
        return read_recognised_lines(program, max_messages);
    return ax::last_messages(std::move(messages), max_messages);
}

}  // namespace quillet::im
