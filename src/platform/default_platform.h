// The platform this machine offers, chosen by QUILLET_PLATFORM: "native" (the X11 session),
// "sim" (the simulated desktop, on the scene file named by QUILLET_SCENE or the built-in demo,
// journalling to QUILLET_SIM_JOURNAL when set). Unset, the installed program drives the real
// desktop unless a scene is named; a development build shows the demo.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/sim/scene/scene_error.h"

namespace quillet::platform {

inline constexpr const char* PLATFORM_ENV = "QUILLET_PLATFORM";
inline constexpr const char* SCENE_ENV = "QUILLET_SCENE";
inline constexpr const char* JOURNAL_ENV = "QUILLET_SIM_JOURNAL";

// QUILLET_PLATFORM holds something other than "native" or "sim".
class PlatformChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the platform from the environment. Throws SceneError naming the file and the problem,
// PlatformChoiceError, or the native desktop's error when there is no X11 session to drive.
std::shared_ptr<Platform> make_default_platform();

// make_default_platform, installed as the platform in force. Throws as it does.
void install_default_platform();

// Runs a command-line program's work on the default platform: on the X11 desktop with the Qt
// application that reaching the clipboard and the window system needs (the simulated desktop keeps
// its own). Returns the work's exit status, or 2 with the reason on standard error when there is
// no desktop to drive.
int run_on_default_platform(int& argc, char** argv, const std::function<int()>& work);

// What the banner says of the platform in force, e.g. "模拟桌面（演示）" or "X11 桌面 :0".
std::string describe_platform();

}  // namespace quillet::platform
