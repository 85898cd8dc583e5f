/*
 * Derives the dot, the text and any permission problem from a client and three yes-or-no facts.
 * The permission the client depends on is tested before the client itself, and the first match
 * returns.
 */
#include "panel/shell/status_rules.h"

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
    // No probe row means accessibility is assumed, so that permission is demanded.
    return !probe || probe->uses_ax;
}

StatusDisplay decide_status(const std::optional<im::DiscoveredClient>& client, bool running,
    bool accessibility_trusted, bool screen_recording_granted)
{
    const bool ax = uses_accessibility(client);
    // A missing client counts as using accessibility, so without that permission the text asks for
    // it rather than for a target.
    if (ax && !accessibility_trusted)
        return { DOT_ERR, QStringLiteral("需要辅助功能权限"), PermissionProblem::accessibility };
    if (!ax && !screen_recording_granted)
        return { DOT_ERR, QStringLiteral("需要屏幕录制权限"), PermissionProblem::screen_recording };
    if (!client)
        return { DOT_ERR, QStringLiteral("未选择接管对象") };
    const QString name = QString::fromStdString(client->display_name);
    // Running splits on verification: a verified client shows connected, an unverified one waits
    // for verification. Installation matters only once running is false.
    if (running && client->capabilities().verified)
        return { DOT_OK, name + QStringLiteral("已连接") };
    if (running)
        return { DOT_WAIT, name + QStringLiteral("待验证") };
    if (client->installed)
        return { DOT_ERR, name + QStringLiteral("未运行") };
    return { DOT_ERR, name + QStringLiteral("未安装") };
}

}  // namespace quillet::panel
