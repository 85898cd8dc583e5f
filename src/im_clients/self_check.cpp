#include "im_clients/self_check.h"

#include <exception>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/read/wechat_ocr.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

std::optional<std::string> first_running_name(const IMClientAdapter& adapter)
{
    for (const std::string& name : adapter.app_names()) {
        if (ax::is_app_running(name))
            return name;
    }
    return std::nullopt;
}

bool has_main_window(const IMClientAdapter& adapter)
{
    try {
        return adapter.main_window_shown();
    } catch (const std::exception&) {
        return false;
    }
}

bool message_found(const ElementProbe& message, const platform::AXElement& root)
{
    // An exact depth accepts no other level: with exact_depth 5 and max_depth 8, a node found only
    // at depth 4 does not count. Without it, a node at depth 4 is enough.
    if (message.exact_depth)
        return bfs_role_exists_at_depth(root, message.role, *message.exact_depth, message.max_depth);
    return bfs_shallowest_depth(root, message.role, message.max_depth).has_value();
}

// The tree of an accessibility client running under `app_name` against its probe.
StatusDetail check_tree(const AXProbe& probe, const std::string& app_name, bool activate)
{
    if (activate)
        ax::activate_app(app_name);
    const auto app = ax::get_ax_element(app_name);
    if (!app)
        return { STATUS_DEGRADED, "无法获取 AX 元素（请检查辅助功能权限）" };
    // The error code tells a missing permission from a window that is merely not there.
    const platform::AXResult read = platform::current().copy_attribute_value(*app, platform::AX_WINDOWS);
    if (read.error == platform::AX_ERROR_API_DISABLED)
        return { STATUS_NO_PERMISSION, "辅助功能权限未授予（系统设置 → 隐私与安全性 → 辅助功能）" };
    std::vector<platform::AXElement> windows;
    if (read.error == platform::AX_ERROR_SUCCESS)
        windows = platform::as_elements(read.value).value_or(std::vector<platform::AXElement> {});
    if (windows.empty())
        return { STATUS_NO_WINDOW, "AX 未返回窗口（窗口未打开或需先激活）" };
    const platform::AXElement main = ax::get_largest_window(windows).value_or(windows.front());
    const auto root = [&](const ElementProbe& element) { return element.root == "app" ? *app : main; };

    std::optional<int> input_depth;
    bool editable = true;
    if (probe.input) {
        const std::string& role = probe.input->role;
        const auto hit = ax::bfs_find(root(*probe.input), probe.input->max_depth,
            [&role](const platform::AXElement& element, int) { return ax::ax_role(element) == role; });
        // The same test the send makes before it pastes, so that the two never disagree.
        if (hit) {
            input_depth = hit->depth;
            editable = ax::is_editable_input(hit->element);
        }
    }
    const bool found = !probe.message || message_found(*probe.message, root(*probe.message));
    return combine(
        classify_input(probe.input, input_depth, editable), classify_message(probe.message, found));
}

}  // namespace

bool ProbeResult::is_problem() const
{
    // A client that is closed or has no probe row is not a problem, so not_running and skipped are
    // left out along with ok.
    return status == STATUS_DEGRADED || status == STATUS_NO_WINDOW || status == STATUS_NO_PERMISSION;
}

StatusDetail classify_input(
    const std::optional<ElementProbe>& input, std::optional<int> found_depth, bool editable)
{
    if (!input)
        return { STATUS_OK, "无输入框探针" };
    if (!found_depth)
        return { STATUS_DEGRADED,
            "未找到输入框（" + input->role + "，" + input->root + " 根 depth≤"
                + std::to_string(input->max_depth) + "），客户端 AX 结构可能已变化" };
    const std::string found = "输入框 " + input->role + " @depth=" + std::to_string(*found_depth);
    if (!editable)
        return { STATUS_DEGRADED, found + " 不可输入（只读或已停用），发送会被拒绝" };
    return { STATUS_OK, found + "（上限 " + std::to_string(input->max_depth) + "）" };
}

StatusDetail classify_message(const std::optional<ElementProbe>& message, bool found)
{
    if (!message)
        return { STATUS_OK, "" };
    if (!found) {
        // The text names the depth that was really searched: the exact one if the probe sets it,
        // else the limit.
        const std::string location = message->exact_depth ? "depth=" + std::to_string(*message->exact_depth)
                                                          : "depth≤" + std::to_string(message->max_depth);
        return { STATUS_DEGRADED,
            "未在预期位置找到消息节点（" + message->role + "，" + location + "），读取可能已失效" };
    }
    return { STATUS_OK, "消息节点 " + message->role + " 命中" };
}

// Only ok and degraded come out. Any other status passed in would turn into ok, so check_tree
// returns no_window and no_permission before it gets here.
StatusDetail combine(const StatusDetail& input, const StatusDetail& message)
{
    const bool degraded = input.first == STATUS_DEGRADED || message.first == STATUS_DEGRADED;
    std::string detail = input.second;
    if (!message.second.empty())
        detail += (detail.empty() ? "" : "；") + message.second;
    return { degraded ? STATUS_DEGRADED : STATUS_OK, detail };
}

std::optional<int> bfs_shallowest_depth(
    const platform::AXElement& root, const std::string& role, int max_depth)
{
    const auto hit = ax::bfs_find(root, max_depth,
        [&role](const platform::AXElement& element, int) { return ax::ax_role(element) == role; });
    return hit ? std::optional(hit->depth) : std::nullopt;
}

bool bfs_role_exists_at_depth(
    const platform::AXElement& root, const std::string& role, int depth, int max_depth)
{
    return ax::bfs_find(root, max_depth, [&](const platform::AXElement& element, int at) {
        return at == depth && ax::ax_role(element) == role;
    }).has_value();
}

ProbeResult run_probe(const IMClientAdapter& adapter, bool activate)
{
    if (const auto probe = adapter.probe())
        return run_probe(adapter, *probe, activate);
    // Clicked and read from its capture, a program has no tree to compare, but a window to find.
    if (!adapter.needs_accessibility())
        return run_probe(adapter,
            AXProbe { adapter.client_id(), false, std::nullopt, std::nullopt, std::nullopt }, activate);
    const std::string name = adapter.display_name().empty() ? adapter.client_id() : adapter.display_name();
    return { adapter.client_id(), name, STATUS_SKIPPED, "无探针配置" };
}

ProbeResult run_probe(const IMClientAdapter& adapter, const AXProbe& probe, bool activate)
{
    const std::string name = adapter.display_name().empty() ? adapter.client_id() : adapter.display_name();
    const auto result = [&](StatusDetail verdict) {
        return ProbeResult { adapter.client_id(), name, std::move(verdict.first), std::move(verdict.second) };
    };
    const auto app_name = first_running_name(adapter);
    if (!app_name)
        return result({ STATUS_NOT_RUNNING, "未运行" });
    if (!probe.uses_ax) {
        if (!has_main_window(adapter))
            return result({ STATUS_NO_WINDOW, "未发现窗口（请确认窗口已打开且未最小化）" });
        return result({ STATUS_OK, "窗口可达（OCR 路径）" });
    }
    return result(check_tree(probe, *app_name, activate));
}

std::vector<ProbeResult> run_self_check(const std::vector<DiscoveredClient>& clients, bool activate)
{
    std::vector<ProbeResult> results;
    for (const DiscoveredClient& client : clients) {
        // Leaves no entry, so the results can be shorter than the client list and must be matched
        // by client_id, not by index.
        if (!client.adapter)
            continue;
        const IMClientAdapter& adapter = *client.adapter;
        // The try sits inside the loop so that one failing client costs only its own entry.
        try {
            results.push_back(run_probe(adapter, activate));
        } catch (const std::exception& error) {
            const auto or_unknown
                = [](const std::string& text) { return text.empty() ? std::string("?") : text; };
            results.push_back({ or_unknown(adapter.client_id()), or_unknown(adapter.display_name()),
                STATUS_DEGRADED, std::string("自检异常: ") + error.what() });
        }
    }
    return results;
}

}  // namespace quillet::im
