// Text recognition on an image: the recognised lines, each with a box normalised to the image
// (origin at the bottom left) and its best candidates. Every call may come from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/geometry.h"

namespace quillet::platform {

// Careful or quick recognition.
inline constexpr int RECOGNITION_LEVEL_ACCURATE = 0;
inline constexpr int RECOGNITION_LEVEL_FAST = 1;

struct RecognizedText {
    std::string string;
    double confidence = 0;  // 0 to 1
};

struct TextObservation {
    RectF bounding_box;  // normalised 0 to 1, origin bottom left
    std::vector<RecognizedText> candidates;  // best first
};

// How one image is to be read.
struct TextRecognitionRequest {
    int revision = 2;  // of the recognizer: 1 reads English only, 2 reads Chinese too
    int recognition_level = RECOGNITION_LEVEL_ACCURATE;
    std::vector<std::string> recognition_languages;  // BCP 47 tags, most likely first: "zh-Hans"
    bool uses_language_correction = true;
    double minimum_text_height = 0;  // relative to the image height; 0 reads text of any size
};

// The lines read; an error (a message for the agent) may come with partial results.
struct TextRecognitionResult {
    std::vector<TextObservation> observations;
    std::optional<std::string> error;
};

class TextRecognition {
public:
    virtual ~TextRecognition() = default;

    // The recognizer revisions the desktop has; nothing when it cannot tell.
    virtual std::optional<std::vector<int>> supported_text_recognition_revisions() = 0;
    // Reads the image; a null image, missing language data or a failing recognizer give an error.
    // A large image may take a second or more.
    virtual TextRecognitionResult recognize_text(const QImage& image, const TextRecognitionRequest& request)
        = 0;
};

}  // namespace quillet::platform
