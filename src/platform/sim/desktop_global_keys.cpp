// The simulated desktop's global keys: grabs are journalled, keys held by other programs are
// refused, and tests press the grabbed keys. On an X display the demo grabs the real keys too.
#include <algorithm>

#include "platform/sim/desktop_state.h"
#include "platform/sim/simulated_desktop.h"

namespace quillet::platform {

namespace {

bool holds(const std::vector<std::string>& keys, const std::string& wanted)
{
    return std::find(keys.begin(), keys.end(), wanted) != keys.end();
}

}  // namespace

std::vector<RefusedGlobalKey> SimulatedDesktop::grab_global_keys(
    const std::vector<std::string>& keys, GlobalKeyHandler handler)
{
    std::vector<RefusedGlobalKey> refused;
    {
        const std::lock_guard keys_lock(keys_mutex_);
        grabbed_keys_.clear();
        for (const std::string& wanted : keys) {
            if (holds(held_keys_, wanted))
                refused.push_back({ wanted, GlobalKeyRefusal::Taken });
            else
                grabbed_keys_.push_back(wanted);
        }
        key_handler_ = handler;
        const std::lock_guard lock(mutex_);
        Json refused_names = Json::array();
        for (const RefusedGlobalKey& key : refused)
            refused_names.push_back(key.keys);
        state_->journal.record(
            "grab_global_keys", { { "keys", grabbed_keys_ }, { "refused", refused_names } });
    }
    if (display_keys_) {
        // What the real keyboard refuses is refused here too, once.
        for (RefusedGlobalKey& key : display_keys_->grab_global_keys(keys, std::move(handler))) {
            const auto same = [&](const RefusedGlobalKey& known) { return known.keys == key.keys; };
            if (std::none_of(refused.begin(), refused.end(), same))
                refused.push_back(std::move(key));
        }
    }
    return refused;
}

void SimulatedDesktop::release_global_keys()
{
    {
        const std::lock_guard keys_lock(keys_mutex_);
        grabbed_keys_.clear();
        key_handler_ = nullptr;
        const std::lock_guard lock(mutex_);
        state_->journal.record("release_global_keys", {});
    }
    if (display_keys_)
        display_keys_->release_global_keys();
}

void SimulatedDesktop::hold_global_key(const std::string& keys)
{
    const std::lock_guard keys_lock(keys_mutex_);
    held_keys_.push_back(keys);
}

bool SimulatedDesktop::press_global_key(const std::string& keys)
{
    GlobalKeyHandler handler;
    {
        const std::lock_guard keys_lock(keys_mutex_);
        const std::lock_guard lock(mutex_);
        state_->journal.record("global_key", { { "keys", keys } });
        if (!holds(grabbed_keys_, keys))
            return false;
        handler = key_handler_;
    }
    // Outside the locks: the handler may well send, which comes back to this desktop.
    if (handler)
        handler(keys);
    return true;
}

void SimulatedDesktop::attach_display_keys(std::unique_ptr<GlobalKeys> display_keys)
{
    display_keys_ = std::move(display_keys);
}

}  // namespace quillet::platform
