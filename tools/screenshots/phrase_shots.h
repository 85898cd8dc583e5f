// The phrase view's pictures: one group in comfortable and in compact density, a search across
// the groups, and the block editor open on a phrase of text and a picture.
#pragma once

#include "shot_taker.h"

namespace quillet::screenshots {

void take_phrase_shots(const ShotTaker& shots, panel::PanelApp& app);

}  // namespace quillet::screenshots
