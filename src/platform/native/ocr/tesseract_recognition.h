// Text recognition on the native platform: the platform's request and results served by Tesseract,
// with one loaded engine kept per set of language packs.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/text_recognition.h"

namespace quillet::platform {

class TesseractEngine;

class TesseractRecognition {
public:
    TesseractRecognition();
    ~TesseractRecognition();

    // Always {2}: see the source for why one revision.
    std::optional<std::vector<int>> supported_revisions();
    // Safe from any thread; reads with one engine are serialised, different language sets run
    // side by side.
    TextRecognitionResult recognize(const QImage& image, const TextRecognitionRequest& request);

private:
    // The loaded engine for these packs, or a fresh one that failed to load (not kept, so an
    // installed pack is found on the next call).
    std::shared_ptr<TesseractEngine> engine_for(const std::vector<std::string>& languages);

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<TesseractEngine>> engines_;
};

}  // namespace quillet::platform
