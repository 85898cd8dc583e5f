#include "platform/default_platform.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/sim/simulated_desktop.h"

namespace quillet::platform {

namespace {

std::optional<std::filesystem::path> path_from_env(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::shared_ptr<Platform> make_default_platform()
{
    return make_simulated_desktop(path_from_env(SCENE_ENV), path_from_env(JOURNAL_ENV));
}

void install_default_platform()
{
    install(make_default_platform());
}

}  // namespace quillet::platform
