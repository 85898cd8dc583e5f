// WeChat's main window as the simulator draws it: conversation list on the left, title band,
// the chat (own bubbles right, others left, nicknames in groups, centred time stamps) and the
// input area at the bottom. Captures are painted from it and recognition reads its texts.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/sim/scene.h"

namespace quillet::platform {

// One line of text as the window shows it; the box is in window points, origin top left.
struct LaidOutText {
    std::string text;
    RectF box;
    double confidence = 0;
    double font_size = 0;
};

struct ChatLayout {
    RectF sidebar;
    RectF title_band;
    RectF input_area;
    std::vector<RectF> own_bubbles;
    std::vector<RectF> other_bubbles;
    std::vector<LaidOutText> texts;  // sidebar, title, chat, input, in reading order
};

// The input area of a window of the given size, in window points.
RectF wechat_input_area(double width, double height);

ChatLayout lay_out_wechat_chat(
    const SceneChat& chat, const std::string& input_text, double width, double height);

}  // namespace quillet::platform
