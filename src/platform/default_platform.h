// The platform this machine offers: the simulated desktop, on the scene file named by
// QUILLET_SCENE or on the built-in demo scene, journalling to QUILLET_SIM_JOURNAL when set.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/scene_error.h"

namespace quillet::platform {

inline constexpr const char* SCENE_ENV = "QUILLET_SCENE";
inline constexpr const char* JOURNAL_ENV = "QUILLET_SIM_JOURNAL";

// Builds the platform from the environment. Throws SceneError naming the file and the problem.
std::shared_ptr<Platform> make_default_platform();

// make_default_platform, installed as the platform in force. Throws SceneError.
void install_default_platform();

}  // namespace quillet::platform
