// Recognising a 900 x 700 chat window of known text with the native recogniser: median time and
// character accuracy for Chinese and Latin lines, at both recognition levels, against one bare
// TessBaseAPI load and read of the same page in the same run (no tesseract CLI is installed), on
// one thread as the recogniser reads, and with Tesseract's own OpenMP threads for comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <QGuiApplication>
#include <QPainter>

#include "common/text.h"
#include "platform/native/ocr/tesseract_recognition.h"
#include "tesseract_test_pages.h"

#include <tesseract/baseapi.h>

namespace {

using quillet::platform::RECOGNITION_LEVEL_ACCURATE;
using quillet::platform::RECOGNITION_LEVEL_FAST;
using quillet::platform::TesseractRecognition;
using quillet::platform::TextObservation;
using quillet::platform::TextRecognitionRequest;
using quillet::platform::test_pages::edit_distance;
using quillet::platform::test_pages::PaintedLine;

constexpr int RUNS = 5;
const QSize WINDOW(900, 700);
const QColor GREY_TEXT(0x99, 0x99, 0x99);
constexpr int BUBBLE_TEXT = 14;  // the pixel size of message text; nothing else has bubbles

// A WeChat-like window: conversation list on the left 40 %, a title band, bubbles left (others)
// and right (own, green), time stamps centred, an empty input area at the bottom.
QImage chat_window(std::vector<PaintedLine>& lines)
{
    QImage page(WINDOW, QImage::Format_RGB32);
    page.fill(QColor(0xF5, 0xF5, 0xF5));
    QPainter painter(&page);
    painter.fillRect(0, 0, 360, 700, QColor(0xE6, 0xE6, 0xE6));
    painter.fillRect(360, 600, 540, 100, Qt::white);
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    painter.drawLine(360, 48, 900, 48);
    lines = {
        { "张经理", { 70, 24 }, 15 },
        { "物流客服中心", { 70, 94 }, 15 },
        { "Alice Chen", { 70, 164 }, 15 },
        { "售后服务群", { 70, 234 }, 15 },
        { "客户服务群", { 390, 14 }, 16 },
        { "下午 3:05", { 600, 70 }, 12, GREY_TEXT },
        { "张经理", { 390, 100 }, 12, GREY_TEXT },
        { "您好，我昨天下的订单还没有发货", { 402, 128 }, 14 },
        { "好的，我帮您查一下物流信息", { 646, 180 }, 14 },
        { "Order number SF1234567890", { 402, 232 }, 14 },
        { "Tracking shows it left Shenzhen today", { 600, 284 }, 14 },
        { "谢谢，大概什么时候能到？", { 402, 336 }, 14 },
        { "下午 3:12", { 600, 388 }, 12, GREY_TEXT },
        { "预计后天送达，请保持电话畅通", { 630, 418 }, 14 },
        { "Please call me before delivery", { 402, 470 }, 14 },
        { "没问题，已经备注给快递员了", { 644, 522 }, 14 },
    };
    // Bubbles go under the ink, so the lines are laid out on a scratch page first.
    QImage scratch = page;
    quillet::platform::test_pages::paint_lines(scratch, lines);
    for (const PaintedLine& line : lines) {
        if (line.pixel_size != BUBBLE_TEXT)
            continue;
        const bool own = line.box.center().x() > 630;
        painter.fillRect(line.box.adjusted(-10, -9, 10, 9), own ? QColor(0x95, 0xEC, 0x69) : Qt::white);
    }
    painter.end();
    quillet::platform::test_pages::paint_lines(page, lines);
    return page;
}

bool is_chinese(const std::string& text)
{
    return std::any_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
}

QPointF centre_in_pixels(const TextObservation& observation)
{
    const auto& box = observation.bounding_box;
    return { (box.x + box.width / 2) * WINDOW.width(), (1 - box.y - box.height / 2) * WINDOW.height() };
}

struct Accuracy {
    std::size_t errors = 0;
    std::size_t length = 0;
    double value() const
    {
        return length == 0 ? 0 : 1 - static_cast<double>(errors) / static_cast<double>(length);
    }
};

// Each painted line against the reading whose centre lies in its box; a line nobody read counts
// as wholly wrong.
std::pair<Accuracy, Accuracy> accuracy(
    const std::vector<PaintedLine>& lines, const std::vector<TextObservation>& observations)
{
    Accuracy chinese;
    Accuracy latin;
    for (const PaintedLine& line : lines) {
        std::string read;
        for (const TextObservation& observation : observations) {
            if (QRectF(line.box).adjusted(-4, -4, 4, 4).contains(centre_in_pixels(observation)))
                read = observation.candidates.front().string;
        }
        Accuracy& bucket = is_chinese(line.text) ? chinese : latin;
        bucket.errors += edit_distance(line.text, read);
        bucket.length += quillet::text::length(line.text);
    }
    return { chinese, latin };
}

double milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median_ms(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i)
        times.push_back(milliseconds(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor: Tesseract as its own sample programs use it, on the page as captured.
// Lets Tesseract's OpenMP loops run their own threads on this thread, or keeps them on it alone,
// as the native recogniser does.
void use_openmp_threads(bool use)
{
    using SetLevels = void (*)(int);
    if (const auto set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
        set(use ? 1 : 0);
}

void bare_tesseract(const QImage& page, double& load_ms, double& read_ms, double& threaded_read_ms)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    load_ms = milliseconds([&] { api->Init(nullptr, "chi_sim+eng", tesseract::OEM_LSTM_ONLY); });
    const auto read = [&] {
        api->SetImage(
            grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
        api->SetSourceResolution(96);
        delete[] api->GetUTF8Text();
        api->Clear();
    };
    use_openmp_threads(true);
    threaded_read_ms = median_ms(read);
    use_openmp_threads(false);
    read_ms = median_ms(read);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::vector<PaintedLine> lines;
    const QImage page = chat_window(lines);
    if (argc > 1)
        page.save(QString::fromLocal8Bit(argv[1]));

    double bare_load = 0;
    double bare_read = 0;
    double threaded_read = 0;
    bare_tesseract(page, bare_load, bare_read, threaded_read);
    std::printf(
        "anchor: bare TessBaseAPI chi_sim+eng   load %.0f ms, read at 1x (median of %d) %.0f ms on one thread"
        " (%.0f ms with Tesseract's own OpenMP threads)\n",
        bare_load, RUNS, bare_read, threaded_read);

    for (const int level : { RECOGNITION_LEVEL_ACCURATE, RECOGNITION_LEVEL_FAST }) {
        TextRecognitionRequest request;
        request.recognition_level = level;
        request.recognition_languages = { "zh-Hans", "zh-Hant", "en-US" };
        request.minimum_text_height = 0.005;
        TesseractRecognition recognition;
        std::vector<TextObservation> observations;
        const double first
            = milliseconds([&] { observations = recognition.recognize(page, request).observations; });
        const double warm = median_ms([&] { recognition.recognize(page, request); });
        const auto [chinese, latin] = accuracy(lines, observations);
        std::printf("%-8s first call (with load) %5.0f ms, warm median %5.0f ms = %.2fx the bare read; "
                    "accuracy Chinese %.3f (%zu chars), Latin %.3f (%zu chars); budget 1500 ms\n",
            level == RECOGNITION_LEVEL_ACCURATE ? "accurate" : "fast", first, warm, warm / bare_read,
            chinese.value(), chinese.length, latin.value(), latin.length);
        if (std::getenv("OCR_BENCH_LINES"))
            for (const TextObservation& observation : observations)
                std::printf("    %.3f %s\n", observation.candidates.front().confidence,
                    observation.candidates.front().string.c_str());
    }
    return 0;
}
