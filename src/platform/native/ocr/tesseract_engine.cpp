#include "platform/native/ocr/tesseract_engine.h"

#include <algorithm>

#include "common/text.h"
#include "platform/native/ocr/tesseract_languages.h"
#include "platform/native/ocr/tesseract_library.h"

namespace quillet::platform {

namespace {

// Tesseract prints its own loading errors and resolution warnings; the caller reports instead.
char quiet_name[] = "debug_file";
char quiet_value[] = "/dev/null";

// Screen captures carry no resolution; this is a screen's, and it keeps Tesseract from warning.
constexpr int SCREEN_DPI = 96;

// Tesseract finds lines by their connected strokes, which break up in the 12 to 16 pixel Chinese
// of a chat window as captured, while very large letters fall apart the other way (32 pixel
// Chinese enlarged three times reads as noise). The accurate level therefore enlarges the page
// until its median line is about this tall, measured by bench/ocr_bench.cpp on a chat window.
constexpr double TARGET_LINE_HEIGHT = 45;
constexpr double MAX_ENLARGEMENT = 3;

// The packs Tesseract reports as loaded.
std::vector<std::string> loaded_languages(const TesseractLibrary& tess, const tesseract::TessBaseAPI* api)
{
    std::vector<std::string> loaded;
    char** names = tess.loaded_languages(api);
    if (names == nullptr)
        return loaded;
    for (char** name = names; *name != nullptr; ++name)
        loaded.emplace_back(*name);
    tess.delete_text_array(names);
    return loaded;
}

}  // namespace

TesseractEngine::TesseractEngine(const std::vector<std::string>& languages)
    : tess_(tesseract_library())
    , api_(nullptr, tess_.delete_api)
{
    if (!tess_.problem.empty()) {
        problem_ = tess_.problem;
        return;
    }
    api_.reset(tess_.create_api());
    // The installed packs hold LSTM models only (no legacy classifier), so LSTM is the engine.
    // A null data path lets Tesseract resolve $TESSDATA_PREFIX or its built-in folder itself.
    const std::string joined = text::join(languages, "+");
    char* quiet_names[] = { quiet_name };
    char* quiet_values[] = { quiet_value };
    const int status = tess_.init(api_.get(), nullptr, joined.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
        quiet_names, quiet_values, 1, false);
    const std::vector<std::string> loaded
        = status == 0 ? loaded_languages(tess_, api_.get()) : std::vector<std::string>();
    // Tesseract skips a pack that fails to load and fails only when none loads.
    std::vector<std::string> missing;
    for (const std::string& language : languages) {
        if (std::find(loaded.begin(), loaded.end(), language) == loaded.end())
            missing.push_back(language);
    }
    if (!missing.empty())
        problem_ = missing_languages_message(missing);
}

TesseractEngine::~TesseractEngine() = default;

std::vector<TesseractLine> TesseractEngine::read_lines(const QImage& grey, bool enlarge_small_text)
{
    const std::lock_guard lock(mutex_);
    if (problem_)
        return {};
    // Tesseract's OpenMP loops, on a desktop's two or four cores and beside the panel's own
    // threads, spin far more than they work: a chat window took 2.6 s to read with them and
    // 0.34 s on the reading thread alone. The setting belongs to the calling thread, so it is made
    // at every read.
    if (tess_.set_max_active_levels != nullptr)
        tess_.set_max_active_levels(0);
    // A chat window is scattered text, not a page: full layout analysis joins the conversation
    // list and the messages beside it into one line, sparse text keeps them apart.
    tess_.set_page_seg_mode(api_.get(), tesseract::PSM_SPARSE_TEXT);
    set_page(grey);
    const double scale = enlarge_small_text ? enlargement() : 1;
    const QImage enlarged = scale > 1
        ? grey.scaled(qRound(grey.width() * scale), qRound(grey.height() * scale), Qt::IgnoreAspectRatio,
            Qt::SmoothTransformation)
        : QImage();
    if (scale > 1)
        set_page(enlarged);
    std::vector<TesseractLine> lines;
    if (tess_.recognize(api_.get(), nullptr) == 0) {
        const std::unique_ptr<tesseract::ResultIterator, void (*)(tesseract::ResultIterator*)> it(
            tess_.result_iterator(api_.get()), tess_.delete_result_iterator);
        const auto level = tesseract::RIL_TEXTLINE;
        // An empty page gives no iterator, or one without text or a box for its first line.
        if (it) {
            do {
                int left = 0, top = 0, right = 0, bottom = 0;
                char* utf8 = tess_.utf8_text(it.get(), level);
                const std::string text = utf8 != nullptr ? utf8 : "";
                if (utf8 != nullptr)
                    tess_.delete_text(utf8);
                if (utf8 == nullptr
                    || !tess_.bounding_box(
                        tess_.page_iterator_of(it.get()), level, &left, &top, &right, &bottom))
                    continue;
                const QRectF box(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
                lines.push_back({ box, text, tess_.confidence(it.get(), level) });
            } while (tess_.next_result(it.get(), level));
        }
    }
    // Drops the image and the page's results but keeps the loaded models.
    tess_.clear(api_.get());
    return lines;
}

void TesseractEngine::set_page(const QImage& grey)
{
    tess_.set_image(
        api_.get(), grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    tess_.set_source_resolution(api_.get(), SCREEN_DPI);
}

double TesseractEngine::enlargement()
{
    std::vector<int> heights;
    const std::unique_ptr<tesseract::PageIterator, void (*)(tesseract::PageIterator*)> it(
        tess_.analyse_layout(api_.get()), tess_.delete_page_iterator);
    const auto level = tesseract::RIL_TEXTLINE;
    if (it) {
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (tess_.bounding_box(it.get(), level, &left, &top, &right, &bottom))
                heights.push_back(bottom - top);
        } while (tess_.next_page_element(it.get(), level));
    }
    if (heights.empty())
        return 1;
    const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return std::clamp(TARGET_LINE_HEIGHT / *middle, 1.0, MAX_ENLARGEMENT);
}

}  // namespace quillet::platform
