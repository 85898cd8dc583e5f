#include "im_clients/kaiwo.h"

#include <deque>
#include <exception>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/kaiwo_parser.h"
#include "im_clients/paste_send.h"
#include "im_clients/probes.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// The input and message depths come from 凯沃's row of the probe table, which the self-check
// compares with the live tree.
const AXProbe& kaiwo_probe()
{
    static const AXProbe probe = get_probe(KaiwoAdapter::CLIENT_ID).value();
    return probe;
}

platform::AXElement focus_chat_input(const platform::AXElement& application)
{
    const ElementProbe& input = *kaiwo_probe().input;
    std::optional<platform::AXElement> focused;
    try {
        focused = ax::focus_input(application, input.max_depth, input.allow_with_value);
    } catch (const std::exception&) {
        // The searches report unreadable elements as missing; what escapes is the platform failing.
        throw UnsupportedClientAction("凯沃 AX 访问失败，请检查辅助功能权限");
    }
    if (!focused)
        throw UnsupportedClientAction("凯沃未找到聊天输入框，请先选中一个聊天");
    return *focused;
}

struct Entry {
    platform::AXElement element;
    int depth = 0;
    bool in_list = false;
};

// The largest window, asking for the window list a few times.
std::optional<platform::AXElement> main_window(const platform::AXElement& application)
{
    for (int attempt = 0; attempt < KaiwoAdapter::WINDOW_LIST_ATTEMPTS; ++attempt) {
        const auto windows = ax::ax_windows(application);
        if (windows && !windows->empty())
            return ax::get_largest_window(*windows);
        platform::current().sleep_seconds(KaiwoAdapter::WINDOW_LIST_RETRY_SECONDS);
    }
    return std::nullopt;
}

// The static texts at the message depth of the main window, outside any list, in order.
std::vector<std::string> collect_message_texts(const platform::AXElement& window)
{
    const int message_depth = kaiwo_probe().message->exact_depth.value();
    std::vector<std::string> texts;
    std::deque<Entry> queue;
    queue.push_back({ window, 0, false });
    while (!queue.empty()) {
        Entry entry = std::move(queue.front());
        queue.pop_front();
        const auto role = ax::ax_role(entry.element);
        // The sidebar's conversation names sit at the same depth, but inside a list.
        const bool in_list = entry.in_list || role == "AXList";
        if (entry.depth == message_depth && !in_list && role == "AXStaticText") {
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

KaiwoAdapter::KaiwoAdapter()
    : NamedClientAdapter({ CLIENT_ID, "凯沃", { "凯沃", "Kaiwo", "KaiWo" },
        { "cn.wovin.pc", "com.trelmo.kaiwo", "com.corvane.kaiwo" }, FULL_CAPABILITIES })
{
}

bool KaiwoAdapter::send_blocks(const BlockList& blocks)
{
    const auto name = _get_app_name();
    if (!name || !ax::activate_app(*name))
        return false;
    const auto application = ax::get_ax_element(*name);
    if (!application)
        return false;
    const platform::AXElement input = focus_chat_input(*application);
    return paste_message(blocks, PROCESS_NAME,
        "凯沃图片合成失败: ", PasteCheck { input, "凯沃的输入框没有收到粘贴的内容，消息未发送" });
}

std::vector<ChatMessage> KaiwoAdapter::read_chat_messages(int max_messages)
{
    const auto name = _get_app_name();
    if (!name)
        return {};
    ax::activate_app(*name);
    const auto application = ax::get_ax_element(*name);
    if (!application)
        return {};
    try {
        const auto window = main_window(*application);
        if (!window)
            return {};
        return parse_kaiwo_messages(collect_message_texts(*window), max_messages);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace quillet::im
