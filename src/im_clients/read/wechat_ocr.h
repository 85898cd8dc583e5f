// WeChat's chat read from a capture of its main window by text recognition: the recognised lines
// become plain records, the conversation list and the title and input bands are cut away, and
// the rest is grouped into messages by position (own bubbles right, others left, nicknames and
// time stamps). The thresholds describe one layout of the client and are tuned together here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QImage>

#include "common/chat_message.h"
#include "platform/text_recognition.h"
#include "platform/window_server.h"

namespace quillet::im::wechat_ocr {

// The conversation list occupies the left 40 % of the window.
inline constexpr double SIDEBAR_MAX_X = 0.4;
// Title band and input area: records at or above TOP_Y, or at or below BOTTOM_Y, are dropped.
inline constexpr double TOP_Y = 0.06;
inline constexpr double BOTTOM_Y = 0.93;
inline constexpr double MIN_CONFIDENCE = 0.3;
// A centre right of this, in chat-panel coordinates, is the user's own message.
inline constexpr double RIGHT_THRESHOLD = 0.5;
// A group nickname: centre left of NAME_MAX_X, at most NAME_MAX_LEN characters, its bubble
// starting less than NAME_NEXT_Y below it.
inline constexpr double NAME_MAX_X = 0.3;
inline constexpr std::size_t NAME_MAX_LEN = 30;
inline constexpr double NAME_NEXT_Y = 0.06;
// Lines of one bubble lie closer than this vertically.
inline constexpr double LINE_MERGE_Y = 0.04;
// A time stamp's centre lies strictly between these.
inline constexpr double TIME_X_MIN = 0.3;
inline constexpr double TIME_X_MAX = 0.7;
// Window owner names of the client; narrower windows are not its main window.
inline const std::array<std::string, 2> WECHAT_OWNERS = { "微信", "WeChat" };
inline constexpr double MIN_MAIN_WINDOW_WIDTH = 400;
// Revision 1 recognises English only.
inline constexpr int MIN_REVISION = 2;
inline constexpr double MIN_TEXT_HEIGHT = 0.005;  // relative to the image height

// One recognised line; coordinates normalised to the window image, measured from its top left.
struct ObservationRecord {
    std::string text;
    double confidence = 1;
    double x = 0;  // left edge
    double y_top = 0;  // top edge, from the top
    double width = 0;
    double height = 0;
    double x_center = 0;

    bool operator==(const ObservationRecord&) const = default;
};

struct MainWindow {
    std::optional<std::int64_t> number;
    platform::WindowRect bounds;
};

// The last max_messages messages of the chat on screen, oldest first; empty when WeChat (or the
// program whose windows have one of the owner names) has no main window on screen or its capture
// fails. Needs Screen Recording, not Accessibility.
std::vector<ChatMessage> read_chat_messages(
    int max_messages = 20, std::span<const std::string> owners = WECHAT_OWNERS);

// The owners' largest on-screen window on layer 0 at least MIN_MAIN_WINDOW_WIDTH wide.
std::optional<MainWindow> find_main_window(std::span<const std::string> owners = WECHAT_OWNERS);
// That window alone, or a null image.
QImage capture_window(std::int64_t window_number);
// The newest revision the recogniser offers, at least MIN_REVISION.
int best_revision();
// Accurate recognition for Chinese and English. An error is reported as one warning on standard
// error and the results so far are used; with none, it raises as recognised_or_raise does.
std::vector<platform::TextObservation> run_vision_ocr(const QImage& image);
// The record of an observation with at least one candidate (its best one).
ObservationRecord obs_to_dict(const platform::TextObservation& observation);
// The chat panel's records, their horizontal values re-expressed relative to the panel.
std::vector<ObservationRecord> filter_chat_area(
    const std::vector<ObservationRecord>& records, double sidebar = SIDEBAR_MAX_X);
// A group nickname: a short line at the left with its bubble's first line just below it.
bool is_sender_name(const ObservationRecord& record, const ObservationRecord* next);
// Panel records grouped into messages, top to bottom.
std::vector<ChatMessage> parse_observations(std::vector<ObservationRecord> records);

}  // namespace quillet::im::wechat_ocr
