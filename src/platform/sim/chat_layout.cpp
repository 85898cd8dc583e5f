/*
 * Turns a chat and its input into boxes in window points, without painting anything. The sidebar,
 * title and input areas come first, as fractions of the window; messages are then flattened into
 * stamps, names and bubbles of known size, and after that placed vertically between title and
 * input. Widths are estimated per character, not taken from font metrics, so they do not depend on
 * installed fonts. Each step appends to the same list of texts, so the order of the steps is the
 * reading order.
 */
#include "platform/sim/chat_layout.h"

#include <algorithm>
#include <optional>

#include "common/text.h"

namespace quillet::platform {

namespace {

constexpr double SIDEBAR_FRACTION = 0.34;
constexpr double TITLE_FRACTION = 0.06;
constexpr double INPUT_MIN_HEIGHT = 110;
constexpr double INPUT_FRACTION = 0.16;
// A fraction of the window's height, not of the input area's: 945 in a window 1000 high.
constexpr double INPUT_TEXT_FRACTION = 0.945;
constexpr double BODY_FONT = 14;
constexpr double SMALL_FONT = 12;
constexpr double LINE_PITCH = 18;
constexpr double BUBBLE_PAD_Y = 10;
constexpr double BUBBLE_PAD_X = 12;
// Comes to 62, measured from the panel's left edge for others and from the window's right edge for
// own bubbles.
constexpr double BUBBLE_INSET = 16 + 36 + 10;  // margin, avatar, gap to the bubble
constexpr double BUBBLE_WIDTH_FRACTION = 0.55;
constexpr double MESSAGE_GAP = 14;
constexpr double STAMP_GAP = 10;
constexpr double NAME_GAP = 4;
constexpr double PICTURE_WIDTH = 120;
constexpr double PICTURE_HEIGHT = 90;
constexpr double PICTURE_PAD = 4;
constexpr double INPUT_PICTURE_WIDTH = 64;
constexpr double INPUT_PICTURE_HEIGHT = 48;
constexpr double INPUT_PICTURE_GAP = 8;
constexpr double INPUT_PAD = 12;
constexpr double SIDEBAR_TEXT_X = 72;
constexpr double SIDEBAR_FIRST_Y = 70;
constexpr double SIDEBAR_PITCH = 64;
constexpr double TEXT_CONFIDENCE = 0.95;
constexpr double LABEL_CONFIDENCE = 0.9;

// Glyph advance: full-width for CJK and other wide scripts, about half for Latin text.
double text_width(const std::string& text, double font)
{
    double width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // The loop has no step of its own and relies on decode_at to move pos on. At font 14, "Hi"
        // measures 2 × 7.7 = 15.4 and two CJK characters 28.
        const char32_t cp = text::decode_at(text, pos);
        width += cp < 0x2E80 ? font * 0.55 : font;
    }
    return width;
}

// Character-wise wrapping, as the client's text view breaks long lines.
std::vector<std::string> wrap(const std::string& text, double max_width)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive so that an empty text still gives one empty line, and "a\n" gives "a"
    // and "". Without a further newline, end is the text's size and start then passes it, which
    // ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        for (std::size_t pos = start; pos < end;) {
            std::string cp_text;
            text::append_utf8(cp_text, text::decode_at(text, pos));
            // With a limit of 60, four CJK characters (56) fit and the fifth (70) opens a new
            // line. A line takes at least one character however narrow the limit; without the
            // empty test, a blank line would come out first.
            if (!line.empty() && text_width(line + cp_text, BODY_FONT) > max_width) {
                lines.push_back(line);
                line.clear();
            }
            line += cp_text;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// An item of the chat column before vertical placement.
struct Item {
    enum Kind { Stamp, Name, Bubble } kind;
    std::vector<std::string> lines;  // a picture bubble has none
    QByteArray png;  // a picture bubble's picture, when known
    bool own = false;
    double confidence = TEXT_CONFIDENCE;
    double width = 0;
    double height = 0;
};

std::vector<Item> chat_items(const SceneChat& chat, bool names_shown, double max_text_width)
{
    std::vector<Item> items;
    std::optional<std::string> shown_time;
    for (const SceneMessage& message : chat.messages) {
        // A stamp appears only when the time differs from the last one shown, and messages without
        // a time leave that unchanged: 10:00, none, 10:00, 10:05 gives two stamps.
        if (message.time && message.time != shown_time) {
            items.push_back({ Item::Stamp, { *message.time }, {}, false, LABEL_CONFIDENCE,
                text_width(*message.time, SMALL_FONT), SMALL_FONT + 2 });
            shown_time = message.time;
        }
        if (names_shown && !message.own) {
            const std::string name = shown_sender(chat, message);
            items.push_back({ Item::Name, { name }, {}, false, LABEL_CONFIDENCE, text_width(name, SMALL_FONT),
                SMALL_FONT + 2 });
        }
        // Starts out with the fixed size of a picture; the branch below replaces it for text.
        Item bubble { Item::Bubble, {}, message.picture_png, message.own,
            message.confidence.value_or(TEXT_CONFIDENCE), PICTURE_WIDTH, PICTURE_HEIGHT };
        if (!message.picture) {
            bubble.lines = wrap(message.text, max_text_width);
            bubble.width = 0;
            for (const std::string& line : bubble.lines)
                bubble.width = std::max(bubble.width, text_width(line, BODY_FONT));
            bubble.width += 2 * BUBBLE_PAD_X;
            // Two lines give 36 + 20 - 2 = 54. The 2 is the pitch of 18 less the text box height
            // of 16, as no gap follows the last line, and it leaves equal padding above and below.
            bubble.height = LINE_PITCH * static_cast<double>(bubble.lines.size()) + 2 * BUBBLE_PAD_Y - 2;
        }
        items.push_back(std::move(bubble));
    }
    return items;
}

double gap_before(const Item& item, const Item* previous)
{
    if (previous == nullptr)
        return 0;
    // Tested first so that a name stays close to the bubble it belongs to.
    if (previous->kind == Item::Name)
        return NAME_GAP;
    return item.kind == Item::Stamp || previous->kind == Item::Stamp ? STAMP_GAP : MESSAGE_GAP;
}

// Places the chat column between top and bottom; when it is too tall the newest messages stay
// in view and whatever would reach above `top` is not shown.
void place_chat(ChatLayout& layout, const std::vector<Item>& items, double panel_left, double width,
    double top, double bottom)
{
    // The first pass stacks the items downwards from `top`; positions are final only after the
    // shift, which needs the height of the whole column.
    std::vector<double> tops;
    double y = top;
    for (std::size_t i = 0; i < items.size(); ++i) {
        y += gap_before(items[i], i == 0 ? nullptr : &items[i - 1]);
        tops.push_back(y);
        y += items[i].height;
    }
    // A column that fits is not moved and starts at the top. With a bottom of 826 and a column
    // ending at 926, everything moves up by 100 and the last item ends exactly at 826.
    const double shift = std::max(0.0, y - bottom);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const double item_top = tops[i] - shift;
        if (item.kind != Item::Bubble) {
            const double x = item.kind == Item::Stamp ? (panel_left + width - item.width) / 2
                                                      : panel_left + BUBBLE_INSET;
            if (item_top >= top)
                layout.texts.push_back({ item.lines.front(), { x, item_top, item.width, item.height },
                    item.confidence, SMALL_FONT });
            continue;
        }
        // `width` is the whole window's width, so own bubbles end at width - 62. The box is
        // recorded wherever it starts, while the picture and each text line are tested against
        // `top` separately, so a bubble cut at the top keeps its lower lines.
        const double left = item.own ? width - BUBBLE_INSET - item.width : panel_left + BUBBLE_INSET;
        (item.own ? layout.own_bubbles : layout.other_bubbles)
            .push_back({ left, item_top, item.width, item.height });
        if (!item.png.isEmpty() && item_top >= top)
            layout.pictures.push_back({ item.png,
                { left + PICTURE_PAD, item_top + PICTURE_PAD, item.width - 2 * PICTURE_PAD,
                    item.height - 2 * PICTURE_PAD } });
        for (std::size_t line = 0; line < item.lines.size(); ++line) {
            const double line_top = item_top + BUBBLE_PAD_Y + LINE_PITCH * static_cast<double>(line);
            const double line_width = text_width(item.lines[line], BODY_FONT);
            // Own lines are flush with the bubble's right inner edge, so the shorter lines of a
            // wrapped message start further right.
            const double x
                = item.own ? width - BUBBLE_INSET - BUBBLE_PAD_X - line_width : left + BUBBLE_PAD_X;
            // A blank line keeps its height in the bubble but yields no text.
            if (line_top >= top && !item.lines[line].empty())
                layout.texts.push_back({ item.lines[line], { x, line_top, line_width, BODY_FONT + 2 },
                    item.confidence, BODY_FONT });
        }
    }
}

}  // namespace

RectF wechat_input_area(double width, double height)
{
    const double panel_left = width * SIDEBAR_FRACTION;
    // A height of 1000 gives 160, 500 gives the minimum of 110, and 80 gives 80, so the area never
    // starts above the window.
    const double input_height = std::min(height, std::max(INPUT_MIN_HEIGHT, height * INPUT_FRACTION));
    return { panel_left, height - input_height, width - panel_left, input_height };
}

ChatLayout lay_out_chat_window(
    ClientKind kind, const SceneChat& chat, const std::vector<InputPiece>& input, double width, double height)
{
    ChatLayout layout;
    const double panel_left = width * SIDEBAR_FRACTION;
    layout.sidebar = { 0, 0, panel_left, height };
    layout.title_band = { panel_left, 0, width - panel_left, height * TITLE_FRACTION };
    layout.input_area = wechat_input_area(width, height);

    for (std::size_t i = 0; i < chat.conversations.size(); ++i) {
        const double y = SIDEBAR_FIRST_Y + SIDEBAR_PITCH * static_cast<double>(i);
        // Stops at the first name that would cross the lower edge: a height of 600 shows nine, the
        // last at y = 582.
        if (y + BODY_FONT > height)
            break;
        const std::string& name = chat.conversations[i];
        layout.texts.push_back({ name, { SIDEBAR_TEXT_X, y, text_width(name, BODY_FONT), BODY_FONT + 2 },
            LABEL_CONFIDENCE, BODY_FONT });
    }
    if (!chat.title.empty()) {
        // Centres the text in the band, at 23 for a height of 1000; below a height of 300 the
        // lower limit of 2 takes over.
        const double title_y = std::max(2.0, height * TITLE_FRACTION / 2 - BODY_FONT / 2);
        layout.texts.push_back(
            { chat.title, { panel_left + 20, title_y, text_width(chat.title, BODY_FONT), BODY_FONT + 2 },
                TEXT_CONFIDENCE, BODY_FONT });
    }

    // A window 1000 wide has a panel of 660 and wraps text at 363.
    const double max_text_width = (width - panel_left) * BUBBLE_WIDTH_FRACTION;
    const bool names_shown = kind != ClientKind::Wechat || chat.group;
    place_chat(layout, chat_items(chat, names_shown, max_text_width), panel_left, width,
        layout.title_band.height + MESSAGE_GAP, layout.input_area.y - MESSAGE_GAP);

    double picture_x = panel_left + 20;
    std::string input_text;
    for (const InputPiece& piece : input) {
        // Text is gathered from every piece, even after the pictures have run out of room, so text
        // on either side of a picture joins into one line.
        input_text += piece.text;
        if (piece.is_picture() && picture_x + INPUT_PICTURE_WIDTH <= width) {
            layout.pictures.push_back({ piece.png,
                { picture_x, layout.input_area.y + INPUT_PAD, INPUT_PICTURE_WIDTH, INPUT_PICTURE_HEIGHT } });
            picture_x += INPUT_PICTURE_WIDTH + INPUT_PICTURE_GAP;
        }
    }
    // Input that begins with a newline has an empty first line and shows no text.
    const std::string first_input_line = input_text.substr(0, input_text.find('\n'));
    if (!first_input_line.empty()) {
        layout.texts.push_back({ first_input_line,
            { panel_left + 20, height * INPUT_TEXT_FRACTION, text_width(first_input_line, BODY_FONT),
                BODY_FONT + 2 },
            LABEL_CONFIDENCE, BODY_FONT });
    }
    return layout;
}

}  // namespace quillet::platform
