// One initialised Tesseract (LSTM) for a set of language packs. Loading takes a few hundred
// milliseconds, so an engine is kept and reused; one thread reads with it at a time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>

namespace tesseract {
class TessBaseAPI;
}

namespace quillet::platform {

struct TesseractLibrary;

// One text line in the pixels of the image it was read from, top left origin.
struct TesseractLine {
    QRectF box;
    std::string text;  // as Tesseract gives it
    double confidence = 0;  // 0 to 100
};

class TesseractEngine {
public:
    // Packs such as {"chi_sim", "eng"}, looked up where Tesseract looks: in $TESSDATA_PREFIX
    // when set, else its built-in tessdata folder.
    explicit TesseractEngine(const std::vector<std::string>& languages);
    ~TesseractEngine();

    // Why the engine cannot read (Tesseract missing, or packs that did not load); it reads only
    // without one.
    const std::optional<std::string>& problem() const { return problem_; }
    // The lines of an 8-bit grey image, in Tesseract's order (its blocks top to bottom), their
    // boxes in the image's pixels. Enlarging small text first costs one layout pass more.
    std::vector<TesseractLine> read_lines(const QImage& grey, bool enlarge_small_text);

private:
    void set_page(const QImage& grey);
    // How much to enlarge the page that is set for its median line to be readable.
    double enlargement();

    const TesseractLibrary& tess_;
    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI, void (*)(tesseract::TessBaseAPI*)> api_;
    std::optional<std::string> problem_;
};

}  // namespace quillet::platform
