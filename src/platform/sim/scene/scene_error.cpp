#include "platform/sim/scene/scene_error.h"

namespace quillet::platform {

SceneError::SceneError(const std::string& source, const std::string& problem)
    : std::runtime_error("scene " + source + ": " + problem)
{
}

}  // namespace quillet::platform
