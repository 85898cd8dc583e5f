#include "im_clients/registry.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "im_clients/app_scan.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/client_profiles.h"
#include "im_clients/profiles/served_profiles.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

constexpr const char* DEFAULT_CLIENT_ID = WECHAT_WORK_ID;

template <typename T>
std::optional<T> later_if_present(const std::optional<T>& earlier, const std::optional<T>& later)
{
    return later ? later : earlier;
}

std::optional<std::string> later_if_non_empty(
    const std::optional<std::string>& earlier, const std::optional<std::string>& later)
{
    return later && !later->empty() ? later : earlier;
}

// A repeated (name, bundle id): the later entry's present values win; running if either runs.
ApplicationInfo merged(const ApplicationInfo& earlier, const ApplicationInfo& later)
{
    ApplicationInfo app;
    app.name = later.name.empty() ? earlier.name : later.name;
    app.bundle_id = later_if_non_empty(earlier.bundle_id, later.bundle_id);
    app.path = later_if_non_empty(earlier.path, later.path);
    app.pid = later_if_present(earlier.pid, later.pid);
    app.running = earlier.running || later.running;
    return app;
}

}  // namespace

std::vector<std::shared_ptr<IMClientAdapter>> create_adapters()
{
    std::vector<std::shared_ptr<IMClientAdapter>> adapters;
    for (const ChatProgramProfile& profile : desktop_client_profiles().programs)
        adapters.push_back(std::make_shared<ChatProgramAdapter>(profile));
    return adapters;
}

std::vector<ApplicationInfo> scan_applications()
{
    std::vector<ApplicationInfo> apps = scan_installed_applications();
    for (ApplicationInfo& running : scan_running_applications())
        apps.push_back(std::move(running));
    std::vector<ApplicationInfo> result;
    for (const ApplicationInfo& app : apps) {
        const auto same_key = [&app](const ApplicationInfo& kept) {
            return kept.name == app.name && kept.bundle_id == app.bundle_id;
        };
        const auto kept = std::find_if(result.begin(), result.end(), same_key);
        if (kept == result.end())
            result.push_back(app);
        else
            *kept = merged(*kept, app);
    }
    return result;
}

std::vector<DiscoveredClient> discover_clients(const std::optional<std::vector<ApplicationInfo>>& apps)
{
    const std::vector<ApplicationInfo> scanned = apps ? *apps : scan_applications();
    std::vector<DiscoveredClient> clients;
    for (const std::shared_ptr<IMClientAdapter>& adapter : create_adapters())
        clients.push_back(adapter->discover(scanned));
    // On a real desktop the profiles name every chat program the agent might use: list the ones
    // running, and all of them only while none runs, so that the selector is never empty.
    if (platform::on_native_desktop()) {
        std::vector<DiscoveredClient> running;
        std::copy_if(clients.begin(), clients.end(), std::back_inserter(running),
            [](const DiscoveredClient& client) { return client.running; });
        if (!running.empty())
            return running;
    }
    return clients;
}

DiscoveredClient choose_default_client(const std::vector<DiscoveredClient>& clients)
{
    if (clients.empty())
        throw std::invalid_argument("没有可用的 IM 客户端适配器");
    const auto is_default
        = [](const DiscoveredClient& client) { return client.client_id == DEFAULT_CLIENT_ID; };
    const auto preferred = std::find_if(clients.begin(), clients.end(), is_default);
    if (preferred != clients.end() && preferred->installed)
        return *preferred;
    const auto installed = std::find_if(
        clients.begin(), clients.end(), [](const DiscoveredClient& client) { return client.installed; });
    if (installed != clients.end())
        return *installed;
    return preferred != clients.end() ? *preferred : clients.front();
}

std::optional<DiscoveredClient> get_client_by_id(
    const std::string& client_id, const std::vector<DiscoveredClient>& clients)
{
    const std::vector<DiscoveredClient> searched = clients.empty() ? discover_clients() : clients;
    const auto found = std::find_if(searched.begin(), searched.end(),
        [&client_id](const DiscoveredClient& client) { return client.client_id == client_id; });
    if (found == searched.end())
        return std::nullopt;
    return *found;
}

}  // namespace quillet::im
