// The draft view's pictures: empty, generating with the loading animation, streaming, a draft
// with its toolbar, a failed generation, and the knowledge capture form. The stand-in AI tool
// beside this program answers as `tolk`, so that every picture shows the same texts.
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

void take_draft_shots(const ShotTaker& shots, panel::PanelApp& app);

}  // namespace quillet::screenshots
