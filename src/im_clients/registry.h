// The registry: one adapter per chat-program profile, discovery of which are installed and running,
// and the choice of the default target.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "im_clients/base.h"

namespace quillet::im {

// Fresh adapters, one per profile of the desktop (desktop_client_profiles): on the simulated
// desktop in the order WeChat Work, WeChat, 凯沃.
std::vector<std::shared_ptr<IMClientAdapter>> create_adapters();

// The installed scan followed by the running scan, merged by (name, bundle id).
std::vector<ApplicationInfo> scan_applications();

// One client per adapter, in adapter order, from the given applications or a fresh scan.
std::vector<DiscoveredClient> discover_clients(
    const std::optional<std::vector<ApplicationInfo>>& apps = std::nullopt);

// WeChat Work when installed, else the first installed client, else WeChat Work, else the first.
// Throws std::invalid_argument "没有可用的 IM 客户端适配器" for an empty list.
DiscoveredClient choose_default_client(const std::vector<DiscoveredClient>& clients);

// The client with that id in the list, or in a fresh discovery when the list is empty.
std::optional<DiscoveredClient> get_client_by_id(
    const std::string& client_id, const std::vector<DiscoveredClient>& clients = {});

}  // namespace quillet::im
