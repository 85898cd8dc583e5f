#include "platform/platform.h"

#include <atomic>
#include <stdexcept>

namespace quillet::platform {

namespace {

// Owner of the installed platform; readers go through the atomic pointer so that background
// threads never touch the shared_ptr itself.
std::shared_ptr<Platform> installed;
std::atomic<Platform*> active { nullptr };

}  // namespace

Platform& current()
{
    Platform* platform = active.load(std::memory_order_acquire);
    if (platform == nullptr)
        throw std::logic_error("no platform installed: call platform::install at start-up");
    return *platform;
}

bool on_native_desktop()
{
    const Platform* platform = active.load(std::memory_order_acquire);
    return platform != nullptr && platform->kind() == PlatformKind::NativeX11;
}

std::shared_ptr<Platform> install(std::shared_ptr<Platform> platform)
{
    active.store(platform.get(), std::memory_order_release);
    std::swap(installed, platform);
    return platform;
}

}  // namespace quillet::platform
