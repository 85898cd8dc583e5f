#include "platform/native/ocr/tesseract_engine.h"

#include <algorithm>

#include "common/text.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace quillet::platform {

namespace {

// Tesseract prints its own loading errors and resolution warnings; the caller reports instead.
const std::vector<std::string> QUIET_NAMES { "debug_file" };
const std::vector<std::string> QUIET_VALUES { "/dev/null" };

// Screen captures carry no resolution; this is a screen's, and it keeps Tesseract from warning.
constexpr int SCREEN_DPI = 96;

// Tesseract finds lines by their connected strokes, which break up in the 12 to 16 pixel Chinese
// of a chat window as captured, while very large letters fall apart the other way (32 pixel
// Chinese enlarged three times reads as noise). The accurate level therefore enlarges the page
// until its median line is about this tall, measured by bench/ocr_bench.cpp on a chat window.
constexpr double TARGET_LINE_HEIGHT = 45;
constexpr double MAX_ENLARGEMENT = 3;

}  // namespace

TesseractEngine::TesseractEngine(const std::vector<std::string>& languages)
    : api_(std::make_unique<tesseract::TessBaseAPI>())
{
    // The installed packs hold LSTM models only (no legacy classifier), so LSTM is the engine.
    // A null data path lets Tesseract resolve $TESSDATA_PREFIX or its built-in folder itself.
    const std::string joined = text::join(languages, "+");
    const int status = api_->Init(
        nullptr, joined.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &QUIET_NAMES, &QUIET_VALUES, false);
    std::vector<std::string> loaded;
    if (status == 0)
        api_->GetLoadedLanguagesAsVector(&loaded);
    // Tesseract skips a pack that fails to load and fails only when none loads.
    for (const std::string& language : languages) {
        if (std::find(loaded.begin(), loaded.end(), language) == loaded.end())
            missing_.push_back(language);
    }
}

TesseractEngine::~TesseractEngine() = default;

std::vector<TesseractLine> TesseractEngine::read_lines(const QImage& grey, bool enlarge_small_text)
{
    const std::lock_guard lock(mutex_);
    if (!missing_.empty())
        return {};
    // A chat window is scattered text, not a page: full layout analysis joins the conversation
    // list and the messages beside it into one line, sparse text keeps them apart.
    api_->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    set_page(grey);
    const double scale = enlarge_small_text ? enlargement() : 1;
    const QImage enlarged = scale > 1
        ? grey.scaled(qRound(grey.width() * scale), qRound(grey.height() * scale), Qt::IgnoreAspectRatio,
            Qt::SmoothTransformation)
        : QImage();
    if (scale > 1)
        set_page(enlarged);
    std::vector<TesseractLine> lines;
    if (api_->Recognize(nullptr) == 0) {
        const std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
        const auto level = tesseract::RIL_TEXTLINE;
        if (it && !it->Empty(level)) {
            do {
                int left = 0, top = 0, right = 0, bottom = 0;
                const std::unique_ptr<char[]> utf8(it->GetUTF8Text(level));
                if (!utf8 || !it->BoundingBox(level, &left, &top, &right, &bottom))
                    continue;
                const QRectF box(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
                lines.push_back({ box, utf8.get(), it->Confidence(level) });
            } while (it->Next(level));
        }
    }
    // Drops the image and the page's results but keeps the loaded models.
    api_->Clear();
    return lines;
}

void TesseractEngine::set_page(const QImage& grey)
{
    api_->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    api_->SetSourceResolution(SCREEN_DPI);
}

double TesseractEngine::enlargement()
{
    std::vector<int> heights;
    const std::unique_ptr<tesseract::PageIterator> it(api_->AnalyseLayout());
    const auto level = tesseract::RIL_TEXTLINE;
    if (it && !it->Empty(level)) {
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(level, &left, &top, &right, &bottom))
                heights.push_back(bottom - top);
        } while (it->Next(level));
    }
    if (heights.empty())
        return 1;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return std::clamp(TARGET_LINE_HEIGHT / heights[heights.size() / 2], 1.0, MAX_ENLARGEMENT);
}

}  // namespace quillet::platform
