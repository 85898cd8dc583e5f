// SceneError: a scene of the simulated desktop that cannot be used. Scenes are the developer's
// input, so the program stops with this message rather than running on a guessed desktop.
#pragma once

#include <stdexcept>
#include <string>

namespace quillet::platform {

class SceneError : public std::runtime_error {
public:
    // what(): "scene <source>: <problem>".
    SceneError(const std::string& source, const std::string& problem);
};

}  // namespace quillet::platform
