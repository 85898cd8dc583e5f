// How a group of pictures, each group in its own file and handed the panel, asks for one to be
// taken.
#pragma once

#include <functional>

namespace quillet::panel {
class PanelApp;
}

namespace quillet::screenshots {

struct ShotTaker {
    std::function<void(const char* name)> take;
    // Takes the modal dialog that `open` shows, then closes it.
    std::function<void(const char* name, const std::function<void()>& open)> take_modal;
};

}  // namespace quillet::screenshots
