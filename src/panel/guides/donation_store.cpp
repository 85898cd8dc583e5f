#include "panel/guides/donation_store.h"

#include <exception>

#include "common/config.h"
#include "panel/guides/donation_policy.h"

namespace quillet::panel {

namespace {

// Readers of the in-memory copy see the keys at once, whether or not the file takes them.
bool store_keys(Json& config, const Json& updates)
{
    for (const auto& [key, value] : updates.items())
        config[key] = value;
    try {
        config::save_config(updates);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

bool count_donation_send(Json& config, QDate today)
{
    const DonationPromptState state = next_donation_prompt_state(config, today);
    store_keys(config, state.updates);
    return state.prompt;
}

bool save_donation_support(Json& config, std::string_view tier, std::string_view channel, QDate today)
{
    return store_keys(config, donation_support_registration_update(tier, channel, today));
}

}  // namespace quillet::panel
