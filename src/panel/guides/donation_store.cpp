#include "panel/guides/donation_store.h"

#include "panel/guides/donation_policy.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

bool count_donation_send(Settings& settings, QDate today)
{
    const DonationPromptState state = next_donation_prompt_state(settings.values(), today);
    settings.save(state.updates);
    return state.prompt;
}

bool save_donation_support(Settings& settings, std::string_view tier, std::string_view channel, QDate today)
{
    return settings.save(donation_support_registration_update(tier, channel, today));
}

}  // namespace quillet::panel
