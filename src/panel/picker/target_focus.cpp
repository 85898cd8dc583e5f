#include "panel/picker/target_focus.h"

#include "platform/platform.h"

namespace quillet::panel {

std::optional<std::int64_t> target_pid(const std::optional<im::DiscoveredClient>& client)
{
    if (!client || !client->adapter)
        return std::nullopt;
    for (const platform::RunningApplication& app : platform::current().running_applications()) {
        const im::ApplicationInfo info { app.localized_name.value_or(""), app.bundle_identifier, {}, true,
            app.process_identifier };
        if (client->adapter->matches(info))
            return app.process_identifier;
    }
    return std::nullopt;
}

bool target_in_front(const std::optional<im::DiscoveredClient>& client)
{
    const std::optional<std::int64_t> front = platform::current().frontmost_application_pid();
    return front && target_pid(client) == front;
}

bool give_focus_to_target(const std::optional<im::DiscoveredClient>& client)
{
    const std::optional<std::int64_t> pid = target_pid(client);
    return pid && platform::current().activate_application(*pid);
}

}  // namespace quillet::panel
