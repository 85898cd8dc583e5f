#include "im_clients/wx_client.h"

#include <cstdint>
#include <mutex>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/console.h"
#include "im_clients/probes.h"
#include "input/input_primitives.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// WeChat Work's depths come from its row of the probe table, so that the sender and the
// self-check change together.
const im::AXProbe& wx_probe()
{
    static const im::AXProbe probe = im::get_probe("wechat_work").value();
    return probe;
}

struct CachedElement {
    std::int64_t pid = 0;
    platform::AXElement element;
};

std::mutex cache_mutex;
std::optional<CachedElement> cache;

// An element whose application or desktop went away answers every read with this error.
bool is_stale(const platform::AXElement& element)
{
    return platform::current().copy_attribute_value(element, platform::AX_ROLE).error
        == platform::AX_ERROR_INVALID_UI_ELEMENT;
}

std::optional<platform::AXElement> first_window()
{
    const auto app = wx_app_element();
    if (!app)
        return std::nullopt;
    const auto windows = ax::ax_windows(*app);
    if (!windows || windows->empty())
        return std::nullopt;
    // The first window, not the largest: the sender has always addressed the chat window this way.
    return windows->front();
}

}  // namespace

void press_enter()
{
    input::send_return_to(WX_APP_NAME);
}

bool is_wx_running()
{
    return ax::is_app_running(WX_APP_NAME);
}

bool activate_wx()
{
    const auto app = ax::get_running_app(WX_APP_NAME);
    if (!app) {
        console_line("[错误] 企业微信未运行");
        return false;
    }
    return ax::activate_running(app);
}

std::optional<platform::AXElement> wx_app_element()
{
    const auto app = ax::get_running_app(WX_APP_NAME);
    if (!app)
        return std::nullopt;
    // A send and a read may both arrive first; one of them creates the element.
    const std::lock_guard lock(cache_mutex);
    // Renewed when the client restarted under a new process, or the element went stale.
    if (!cache || cache->pid != app->process_identifier || is_stale(cache->element))
        cache = CachedElement { app->process_identifier,
            platform::current().create_application_element(app->process_identifier) };
    return cache->element;
}

std::optional<platform::AXElement> focus_chat_input()
{
    const auto window = first_window();
    if (!window)
        return std::nullopt;
    return ax::focus_input(*window, wx_probe().input->max_depth, true);
}

std::vector<ChatMessage> read_chat_messages(int max_messages)
{
    const auto window = first_window();
    if (!window)
        return {};
    const im::ElementProbe& message = *wx_probe().message;
    const int table_depth = *message.exact_depth;
    const auto table
        = ax::bfs_find(*window, message.max_depth, [&](const platform::AXElement& element, int depth) {
              return depth == table_depth && ax::ax_role(element) == message.role;
          });
    if (!table)
        return {};
    return ax::read_messages_from_table(table->element, max_messages);
}

}  // namespace quillet::im
