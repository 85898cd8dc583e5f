#include "platform/native/ocr/tesseract_recognition.h"

#include <algorithm>
#include <cstdlib>

#include "common/text.h"
#include "platform/native/ocr/tesseract_engine.h"
#include "platform/native/ocr/tesseract_languages.h"
#include "platform/native/ocr/tesseract_line_text.h"

namespace quillet::platform {

namespace {

// Revision 1 of the recognizer reads English only and revision 2 added Chinese. There is one Tesseract
// engine, and it reads Chinese, so it answers to the revision that means that; a request of any
// revision runs it.
constexpr int REVISION = 2;

// Accurate enlarges small text before reading (see tesseract_engine.cpp), fast reads the capture
// as it is. Language correction has no counterpart: the LSTM always decodes with its packs' word
// lists, and turning them off is fixed when an engine loads.
bool enlarges(const TextRecognitionRequest& request)
{
    return request.recognition_level != RECOGNITION_LEVEL_FAST;
}

// From Tesseract's top-left pixels to the platform's unit square with its origin at the bottom left.
RectF normalised(const QRectF& box, const QSize& size)
{
    const double width = size.width();
    const double height = size.height();
    return { std::clamp(box.left() / width, 0.0, 1.0), std::clamp(1 - box.bottom() / height, 0.0, 1.0),
        std::min(box.width() / width, 1.0), std::min(box.height() / height, 1.0) };
}

// Sparse text now and then reports one line twice from overlapping blocks.
bool repeats(const std::vector<TextObservation>& kept, const std::string& text, const RectF& box)
{
    const auto qt = [](const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); };
    return std::any_of(kept.begin(), kept.end(), [&](const TextObservation& earlier) {
        return earlier.candidates.front().string == text && qt(earlier.bounding_box).intersects(qt(box));
    });
}

// Engines are kept per data folder too: $TESSDATA_PREFIX decides where the packs come from.
std::string engine_key(const std::vector<std::string>& languages)
{
    const char* prefix = std::getenv("TESSDATA_PREFIX");
    return std::string(prefix != nullptr ? prefix : "") + "\n" + text::join(languages, "+");
}

}  // namespace

TesseractRecognition::TesseractRecognition() = default;
TesseractRecognition::~TesseractRecognition() = default;

std::optional<std::vector<int>> TesseractRecognition::supported_revisions()
{
    return std::vector<int> { REVISION };
}

TextRecognitionResult TesseractRecognition::recognize(
    const QImage& image, const TextRecognitionRequest& request)
{
    TextRecognitionResult result;
    if (image.isNull()) {
        result.error = "文字识别失败：图像为空";
        return result;
    }
    const std::shared_ptr<TesseractEngine> engine
        = engine_for(tesseract_languages(request.recognition_languages));
    if (engine->problem()) {
        result.error = *engine->problem();
        return result;
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (const TesseractLine& line : engine->read_lines(grey, enlarges(request))) {
        const RectF box = normalised(line.box, grey.size());
        std::string text = clean_line_text(line.text);
        if (text.empty() || box.height < request.minimum_text_height
            || repeats(result.observations, text, box))
            continue;
        result.observations.push_back(
            { box, { { std::move(text), std::clamp(line.confidence / 100, 0.0, 1.0) } } });
    }
    return result;
}

std::shared_ptr<TesseractEngine> TesseractRecognition::engine_for(const std::vector<std::string>& languages)
{
    // Loading happens under the lock so that two threads asking for the same packs load them once.
    const std::lock_guard lock(mutex_);
    const std::string key = engine_key(languages);
    const auto found = engines_.find(key);
    if (found != engines_.end())
        return found->second;
    auto engine = std::make_shared<TesseractEngine>(languages);
    if (!engine->problem())
        engines_.emplace(key, engine);
    return engine;
}

}  // namespace quillet::platform
