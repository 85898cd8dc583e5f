/*
 * Turns the facts of one check into a dot colour, a text and an optional problem for the inline
 * bar. Rules run from the general to the particular: the desktop, the permission this client
 * needs, whether there is a target, then how far it was reached. The first match returns, so
 * reordering them changes what is shown.
 */
#include "panel/shell/status/status_rules.h"

#include "im_clients/probes.h"
#include "panel/look/palette.h"

namespace quillet::panel {

bool uses_accessibility(const std::optional<im::DiscoveredClient>& client)
{
    if (!client)
        return true;
    // The adapter knows its profile: a profiled program clicked and read by recognition works
    // without an accessibility bus.
    if (client->adapter)
        return client->adapter->needs_accessibility();
    const std::optional<im::AXProbe> probe = im::get_probe(client->client_id);
    // A client without an adapter or a probe row is held to the stricter assumption, that it needs
    // accessibility.
    return !probe || probe->uses_ax;
}

StatusDisplay decide_status(const std::optional<im::DiscoveredClient>& client, const StatusFacts& facts)
{
    if (!facts.window_manager)
        return { DOT_ERR, QString::fromUtf8(NO_WINDOW_MANAGER), StatusProblem::window_manager };
    const bool ax = uses_accessibility(client);
    if (ax && !facts.accessibility_trusted)
        return { DOT_ERR, QStringLiteral("需要辅助功能权限"), StatusProblem::accessibility };
    // One permission is asked for per client: one that uses accessibility is not stopped here by
    // missing screen recording.
    if (!ax && !facts.screen_recording_granted)
        return { DOT_ERR, QStringLiteral("需要屏幕录制权限"), StatusProblem::screen_recording };
    if (!client)
        return { DOT_ERR, QStringLiteral("未选择接管对象") };
    const QString name = QString::fromStdString(client->display_name);
    const bool verified = client->capabilities().verified;
    switch (facts.reach) {
    case im::Reach::Reached:
        return { DOT_OK, name + QStringLiteral("已连接") };
    case im::Reach::Running:
        // For a verified client, running is enough to count as connected; an unverified one has to
        // be Reached.
        if (verified)
            return { DOT_OK, name + QStringLiteral("已连接") };
        return { DOT_WAIT, name + QStringLiteral("待验证") };
    case im::Reach::NotResponding:
        return { DOT_ERR, name + QStringLiteral("没有响应") };
    case im::Reach::NoWindow:
        return { DOT_WAIT, name + QStringLiteral("未检测到窗口") };
    case im::Reach::NoInput:
        return { DOT_WAIT, name + QStringLiteral("未找到输入框") };
    case im::Reach::NotRunning:
        break;
    }
    // A served client closed is simply not running, as its confirmed rules have it.
    if (facts.seen_running && !verified)
        return { DOT_ERR, name + QStringLiteral("已退出") };
    if (client->installed)
        return { DOT_ERR, name + QStringLiteral("未运行") };
    return { DOT_ERR, name + QStringLiteral("未安装") };
}

}  // namespace quillet::panel
