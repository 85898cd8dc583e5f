// The simulated desktop's window capture and text recognition. A capture of WeChat's main
// window is painted from its chat layout and remembers the layout's texts, which recognition
// then reports as a recogniser would: normalised boxes with the origin at the bottom left.
#include "platform/sim/simulated_desktop.h"

#include <algorithm>

#include "platform/sim/desktop_state.h"
#include "platform/sim/window_painter.h"

namespace quillet::platform {

namespace {

constexpr const char* CAPTURE_KEY = "quillet.sim.capture";
constexpr std::size_t KEPT_CAPTURES = 8;
const QColor WALLPAPER(0x3A, 0x4A, 0x6B);
const QColor PLAIN_WINDOW(0xFA, 0xFA, 0xFA);

std::vector<TextObservation> observations_of(const ChatLayout& layout, double width, double height)
{
    std::vector<TextObservation> observations;
    for (const LaidOutText& text : layout.texts) {
        const RectF box { text.box.x / width, 1 - (text.box.y + text.box.height) / height,
            text.box.width / width, text.box.height / height };
        observations.push_back({ box, { { text.text, text.confidence } } });
    }
    return observations;
}

bool is_ascii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Revision 1, or a request without a Chinese language, reads Latin text only.
bool reads_chinese(const TextRecognitionRequest& request)
{
    return request.revision >= 2
        && std::any_of(request.recognition_languages.begin(), request.recognition_languages.end(),
            [](const std::string& language) { return language.rfind("zh", 0) == 0; });
}

}  // namespace

QImage SimulatedDesktop::capture_window(std::int64_t window_number)
{
    ChatLayout layout;
    RectF frame;
    double scale = 1;
    std::string key;
    {
        const std::lock_guard lock(mutex_);
        const SimWindow* window = state_->window(window_number);
        const SimApp* app = window != nullptr ? state_->running_app(window->owner_pid) : nullptr;
        if (app == nullptr || !window->on_screen || window->rect().width <= 0 || window->rect().height <= 0)
            return {};
        frame = window->rect();
        scale = state_->screens.front().scale;
        // Without Screen Recording a capture shows the desktop behind, not the window's content.
        if (!state_->permissions.screen_recording)
            return paint_plain_window(frame.width, frame.height, scale, WALLPAPER);
        const bool shows_chat = app->client && app->client->kind == ClientKind::Wechat
            && app->client->chat_open && app->main_window == window_number;
        if (!shows_chat)
            return paint_plain_window(frame.width, frame.height, scale, PLAIN_WINDOW);
        key = std::to_string(state_->serial) + ":" + std::to_string(state_->next_capture++);
        layout = lay_out_chat_window(
            app->client->kind, app->client->chat, app->client->input, frame.width, frame.height);
        state_->captures.push_back({ key, observations_of(layout, frame.width, frame.height) });
        if (state_->captures.size() > KEPT_CAPTURES)
            state_->captures.pop_front();
    }
    // Painting happens outside the lock so that window polling is not held up by it.
    QImage image = paint_chat_window(layout, frame.width, frame.height, scale);
    image.setText(QString::fromLatin1(CAPTURE_KEY), QString::fromStdString(key));
    return image;
}

std::optional<std::vector<int>> SimulatedDesktop::supported_text_recognition_revisions()
{
    const std::lock_guard lock(mutex_);
    if (state_->recognition_revisions.empty())
        return std::nullopt;
    return state_->recognition_revisions;
}

TextRecognitionResult SimulatedDesktop::recognize_text(
    const QImage& image, const TextRecognitionRequest& request)
{
    const std::string key = image.text(QString::fromLatin1(CAPTURE_KEY)).toStdString();
    TextRecognitionResult result;
    const std::lock_guard lock(mutex_);
    result.error = state_->recognition_error;
    const auto capture = std::find_if(state_->captures.begin(), state_->captures.end(),
        [&key](const Capture& c) { return !key.empty() && c.key == key; });
    if (capture == state_->captures.end())
        return result;
    const bool chinese = reads_chinese(request);
    for (const TextObservation& observation : capture->observations) {
        const std::string& text = observation.candidates.front().string;
        if ((chinese || is_ascii(text)) && observation.bounding_box.height >= request.minimum_text_height)
            result.observations.push_back(observation);
    }
    return result;
}

}  // namespace quillet::platform
