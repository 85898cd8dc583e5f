// A client's main window as the simulator draws it: conversation list on the left, title band,
// the chat (own bubbles right, others left, sender names, centred time stamps, pictures) and the
// input area at the bottom. WeChat's captures are painted from it and recognition reads its
// texts; the demo's windows of the clients are painted from it too.
#pragma once

#include <string>
#include <vector>

#include <QByteArray>

#include "platform/geometry.h"
#include "platform/sim/client_state.h"
#include "platform/sim/scene/scene.h"

namespace quillet::platform {

// One line of text as the window shows it; the box is in window points, origin top left.
struct LaidOutText {
    std::string text;
    RectF box;
    double confidence = 0;
    double font_size = 0;
};

// A picture shown in the chat or the input, fitted into its box.
struct LaidOutPicture {
    QByteArray png;
    RectF box;
};

struct ChatLayout {
    RectF sidebar;
    RectF title_band;
    RectF input_area;
    std::vector<RectF> own_bubbles;
    std::vector<RectF> other_bubbles;
    std::vector<LaidOutText> texts;  // sidebar, title, chat, input, in reading order
    std::vector<LaidOutPicture> pictures;  // sent pictures whose bytes are known, pasted ones
};

// The input area of a window of the given size, in window points.
RectF wechat_input_area(double width, double height);

// The window of a client of the given kind: WeChat names the senders in groups only, the other
// clients name every other party. The input shows its first line of text and its pictures.
ChatLayout lay_out_chat_window(ClientKind kind, const SceneChat& chat, const std::vector<InputPiece>& input,
    double width, double height);

}  // namespace quillet::platform
