#include "im_clients/read/read_static_texts.h"

#include <deque>
#include <exception>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/read/kaiwo_parser.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

struct Entry {
    platform::AXElement element;
    int depth = 0;
    bool in_list = false;
};

// The largest window, asking for the window list a few times.
std::optional<platform::AXElement> main_window(const platform::AXElement& application)
{
    for (int attempt = 0; attempt < WINDOW_LIST_ATTEMPTS; ++attempt) {
        const auto windows = ax::ax_windows(application);
        if (windows && !windows->empty())
            return ax::get_largest_window(*windows);
        platform::current().sleep_seconds(WINDOW_LIST_RETRY_SECONDS);
    }
    return std::nullopt;
}

// The texts of the role at the message depth of the window, outside any list, in order.
std::vector<std::string> collect_message_texts(const platform::AXElement& window, const ElementProbe& message)
{
    const int message_depth = message.exact_depth.value_or(message.max_depth);
    std::vector<std::string> texts;
    std::deque<Entry> queue;
    queue.push_back({ window, 0, false });
    while (!queue.empty()) {
        Entry entry = std::move(queue.front());
        queue.pop_front();
        const auto role = ax::ax_role(entry.element);
        // The sidebar's conversation names sit at the same depth, but inside a list.
        const bool in_list = entry.in_list || role == "AXList";
        if (entry.depth == message_depth && !in_list && role == message.role) {
            std::string value = ax::ax_text(entry.element).value_or("");
            if (!value.empty())
                texts.push_back(std::move(value));
        }
        if (entry.depth < message_depth) {
            for (platform::AXElement& child : ax::ax_children(entry.element))
                queue.push_back({ std::move(child), entry.depth + 1, in_list });
        }
    }
    return texts;
}

}  // namespace

std::vector<ChatMessage> read_static_texts(ChatProgramAdapter& program, int max_messages)
{
    const std::optional<ElementProbe>& message = program.profile().message;
    if (!message || !program.activate())
        return {};
    const auto application = program.app_element();
    if (!application)
        return {};
    try {
        const auto window = main_window(*application);
        if (!window)
            return {};
        return parse_kaiwo_messages(collect_message_texts(*window, *message), max_messages);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace quillet::im
