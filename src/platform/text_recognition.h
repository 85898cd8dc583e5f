// Text recognition on an image (Vision): recognised lines with normalised boxes whose origin is
// at the bottom left, each with its best candidates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/geometry.h"

namespace quillet::platform {

inline constexpr int RECOGNITION_LEVEL_ACCURATE = 0;  // VNRequestTextRecognitionLevelAccurate
inline constexpr int RECOGNITION_LEVEL_FAST = 1;

struct RecognizedText {
    std::string string;
    double confidence = 0;  // 0 to 1
};

struct TextObservation {
    RectF bounding_box;  // normalised 0 to 1, origin bottom left
    std::vector<RecognizedText> candidates;  // best first (topCandidates:)
};

// The settings of one VNRecognizeTextRequest.
struct TextRecognitionRequest {
    int revision = 2;
    int recognition_level = RECOGNITION_LEVEL_ACCURATE;
    std::vector<std::string> recognition_languages;
    bool uses_language_correction = true;
    double minimum_text_height = 0;  // relative to the image height
};

// performRequests:error: then results; an error may come with partial results.
struct TextRecognitionResult {
    std::vector<TextObservation> observations;
    std::optional<std::string> error;
};

class TextRecognition {
public:
    virtual ~TextRecognition() = default;

    // VNRecognizeTextRequest supportedRevisions; nothing when the query fails.
    virtual std::optional<std::vector<int>> supported_text_recognition_revisions() = 0;
    virtual TextRecognitionResult recognize_text(const QImage& image, const TextRecognitionRequest& request)
        = 0;
};

}  // namespace quillet::platform
