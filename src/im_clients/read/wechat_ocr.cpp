#include "im_clients/read/wechat_ocr.h"

#include <algorithm>
#include <iostream>

#include "accessibility/ax_helpers.h"
#include "im_clients/read/recognition_outcome.h"
#include "platform/platform.h"

namespace quillet::im::wechat_ocr {

namespace {

bool is_owner(const std::optional<std::string>& owner, std::span<const std::string> owners)
{
    return owner && std::find(owners.begin(), owners.end(), *owner) != owners.end();
}

}  // namespace

std::vector<ChatMessage> read_chat_messages(int max_messages, std::span<const std::string> owners)
{
    const auto window = find_main_window(owners);
    if (!window || !window->number)
        return {};
    const QImage image = capture_window(*window->number);
    if (image.isNull())
        return {};
    std::vector<ObservationRecord> records;
    for (const platform::TextObservation& observation : run_vision_ocr(image)) {
        if (!observation.candidates.empty())
            records.push_back(obs_to_dict(observation));
    }
    return ax::last_messages(parse_observations(filter_chat_area(records)), max_messages);
}

std::optional<MainWindow> find_main_window(std::span<const std::string> owners)
{
    std::optional<MainWindow> best;
    double best_area = 0;
    for (const platform::WindowDescription& window : platform::current().on_screen_windows()) {
        const platform::WindowRect bounds = window.bounds.value_or(platform::WindowRect {});
        const double width = bounds.width.value_or(0);
        if (!is_owner(window.owner_name, owners) || window.layer.value_or(0) != 0
            || width < MIN_MAIN_WINDOW_WIDTH)
            continue;
        const double area = width * bounds.height.value_or(0);
        if (!best || area > best_area) {
            best = MainWindow { window.number, bounds };
            best_area = area;
        }
    }
    return best;
}

QImage capture_window(std::int64_t window_number)
{
    return platform::current().capture_window(window_number);
}

int best_revision()
{
    const auto revisions = platform::current().supported_text_recognition_revisions();
    int best = MIN_REVISION;
    for (int revision : revisions.value_or(std::vector<int> {}))
        best = std::max(best, revision);
    return best;
}

std::vector<platform::TextObservation> run_vision_ocr(const QImage& image)
{
    platform::TextRecognitionRequest request;
    request.revision = best_revision();
    request.recognition_level = platform::RECOGNITION_LEVEL_ACCURATE;
    request.recognition_languages = { "zh-Hans", "zh-Hant", "en-US" };
    request.uses_language_correction = true;
    request.minimum_text_height = MIN_TEXT_HEIGHT;
    platform::TextRecognitionResult result = platform::current().recognize_text(image, request);
    if (result.error)
        std::cerr << "Vision OCR error: " << *result.error << '\n';
    return recognised_or_raise(std::move(result));
}

ObservationRecord obs_to_dict(const platform::TextObservation& observation)
{
    const platform::RecognizedText& best = observation.candidates.front();
    const platform::RectF& box = observation.bounding_box;
    // The recogniser's box has its origin at the bottom left.
    return { best.string, best.confidence, box.x, 1 - (box.y + box.height), box.width, box.height,
        box.x + box.width / 2 };
}

}  // namespace quillet::im::wechat_ocr
