// The draft view's pictures: empty, generating with the loading animation, streaming, a draft
// with its toolbar, a failed generation, and the knowledge capture form. The stand-in AI tool
// beside this program answers as `tolk`, so that every picture shows the same texts.
#pragma once

#include "shot_taker.h"

namespace quillet::screenshots {

void take_draft_shots(const ShotTaker& shots, panel::PanelApp& app);

}  // namespace quillet::screenshots
