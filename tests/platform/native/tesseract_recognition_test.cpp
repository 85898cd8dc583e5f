// Tesseract recognition on painted pages with the real language packs: texts, order, boxes with
// their origin at the bottom left, the minimum text height, missing packs and bad input.
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/native/ocr/tesseract_recognition.h"
#include "tesseract_test_pages.h"

namespace quillet::platform {
namespace {

using test_pages::character_error_rate;
using test_pages::paint_page;
using test_pages::PaintedLine;

// pixel_box needs the size the page was painted with to turn a box's fractions back into pixels.
const QSize PAGE(640, 400);
const std::string LATIN = "Order 4721 shipped today";
const std::string CHINESE = "您好，请问什么时候发货？";

// Sets only the languages; the other fields keep their defaults, so a test changes just the one it
// is about.
TextRecognitionRequest chat_request()
{
    TextRecognitionRequest request;
    request.recognition_languages = { "zh-Hans", "zh-Hant", "en-US" };
    return request;
}

// Sets TESSDATA_PREFIX for one test and puts the old value back.
class TessdataPrefix {
public:
    explicit TessdataPrefix(const QString& folder)
    {
        // The old value is copied into a string at once, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv("TESSDATA_PREFIX"))
            old_ = old;
        ::setenv("TESSDATA_PREFIX", folder.toUtf8().constData(), 1);
    }
    // The variable belongs to the whole process, so one that was absent before is unset again and
    // not left empty for later tests.
    ~TessdataPrefix()
    {
        if (old_)
            ::setenv("TESSDATA_PREFIX", old_->c_str(), 1);
        else
            ::unsetenv("TESSDATA_PREFIX");
    }

private:
    // nullopt when the variable was not set, which differs from set but empty.
    std::optional<std::string> old_;
};

// The observation's box in the page's pixels, top-left origin, as painted.
QRectF pixel_box(const TextObservation& observation, QSize page)
{
    // The box holds fractions of the page, with y measured from the page's bottom to the box's
    // lower edge. On a 400 px high page, y 0.8 and height 0.1 give a top of (1 - 0.8 - 0.1) * 400
    // = 40 px and a height of 40 px.
    const RectF& box = observation.bounding_box;
    return { box.x * page.width(), (1 - box.y - box.height) * page.height(), box.width * page.width(),
        box.height * page.height() };
}

TEST(TesseractRecognition, ReadsLinesTopToBottomWithBottomLeftBoxes)
{
    // Not const, because paint_page writes each line's ink box into it for the comparison below.
    std::vector<PaintedLine> lines { { LATIN, { 40, 60 }, 32 }, { CHINESE, { 40, 240 }, 32 } };
    const QImage page = paint_page(PAGE, lines);
    TesseractRecognition recognition;
    // Large Latin text reads exactly when accurate; as captured it may lose a space.
    const struct {
        int level;
        // LATIN has 24 characters, so 0.1 lets two edits pass (0.083) and not three (0.125). The
        // Chinese line has 12, so the same limit there allows one.
        double latin_errors;
    } cases[] = { { RECOGNITION_LEVEL_ACCURATE, 0 }, { RECOGNITION_LEVEL_FAST, 0.1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        TextRecognitionRequest request = chat_request();
        request.recognition_level = c.level;
        const TextRecognitionResult result = recognition.recognize(page, request);
        EXPECT_FALSE(result.error);
        // Fatal, because the lines below index both observations.
        ASSERT_EQ(result.observations.size(), 2u);
        const TextObservation& top = result.observations[0];
        const TextObservation& bottom = result.observations[1];
        ASSERT_EQ(top.candidates.size(), 1u);
        EXPECT_LE(character_error_rate(LATIN, top.candidates[0].string), c.latin_errors)
            << top.candidates[0].string;
        // at(0) throws if there is no candidate, which fails the test; the plain [0] after it is
        // then within bounds.
        EXPECT_LE(character_error_rate(CHINESE, bottom.candidates.at(0).string), 0.1)
            << bottom.candidates[0].string;
        // With the origin at the bottom, the upper line has the larger y.
        EXPECT_GT(top.bounding_box.y, bottom.bounding_box.y);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].text);
            const TextObservation& observation = result.observations[i];
            // Confidence is expected as a fraction up to 1, not as a percentage.
            EXPECT_GT(observation.candidates[0].confidence, 0.5);
            EXPECT_LE(observation.candidates[0].confidence, 1.0);
            // Tesseract's line box is the ink's box give or take a few pixels.
            const QRectF box = pixel_box(observation, PAGE);
            const QRectF painted(lines[i].box);
            EXPECT_NEAR(box.left(), painted.left(), 6);
            EXPECT_NEAR(box.right(), painted.right(), 6);
            EXPECT_NEAR(box.top(), painted.top(), 8);
            EXPECT_NEAR(box.bottom(), painted.bottom(), 8);
        }
    }
}

TEST(TesseractRecognition, ReadsChatSizedMixedLines)
{
    std::vector<PaintedLine> lines {
        { "下午 3:05", { 280, 20 }, 14, QColor(0x99, 0x99, 0x99) },
        { "张经理", { 20, 60 }, 14 },
        { "麻烦把订单号发我一下，我帮您查询物流", { 20, 90 }, 16 },
        { "SF1234567890", { 400, 150 }, 16 },
        { "好的，谢谢您", { 400, 200 }, 16 },
    };
    const QImage page = paint_page(PAGE, lines);
    const TextRecognitionResult result = TesseractRecognition().recognize(page, chat_request());
    EXPECT_FALSE(result.error);
    // Line i is compared with observation i, so the count must match first, and the reading order
    // is tested along with the texts.
    ASSERT_EQ(result.observations.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        const std::string& read = result.observations[i].candidates.at(0).string;
        // The limit bites by length: one wrong character in the seven of "下午 3:05" passes (0.143),
        // while the three- and six-character lines must be read exactly.
        EXPECT_LE(character_error_rate(lines[i].text, read), 0.15) << read;
        const QPointF centre = pixel_box(result.observations[i], PAGE).center();
        // Only the centre has to fall in the painted box, widened by 4 px on each side; the edges
        // are not compared at this size.
        EXPECT_TRUE(QRectF(lines[i].box).adjusted(-4, -4, 4, 4).contains(centre));
    }
}

TEST(TesseractRecognition, MinimumTextHeightDropsSmallLines)
{
    // 40 px letters are about 0.1 of the page's height, 14 px ones about 0.03.
    std::vector<PaintedLine> lines { { "Invoice", { 40, 40 }, 48 }, { "small print here", { 40, 250 }, 14 } };
    const QImage page = paint_page(PAGE, lines);
    TesseractRecognition recognition;
    // The minimum is a fraction of the page's 400 px: 0.005 is 2 px and drops nothing, 0.06 is 24
    // px and lies between the two lines, and 0.5 is 200 px, more than either.
    const struct {
        double minimum;
        std::vector<std::string> kept;
    } cases[] = {
        { 0, { "Invoice", "small print here" } },
        { 0.005, { "Invoice", "small print here" } },
        { 0.06, { "Invoice" } },
        { 0.5, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        TextRecognitionRequest request = chat_request();
        request.minimum_text_height = c.minimum;
        std::vector<std::string> read;
        for (const TextObservation& observation : recognition.recognize(page, request).observations)
            read.push_back(observation.candidates.at(0).string);
        EXPECT_EQ(read, c.kept);
    }
}

TEST(TesseractRecognition, MissingPackIsAnErrorNamingIt)
{
    std::vector<PaintedLine> lines { { LATIN, { 40, 60 }, 32 } };
    const QImage page = paint_page(PAGE, lines);
    const QTemporaryDir empty;
    const QTemporaryDir english_only;
    ASSERT_TRUE(empty.isValid() && english_only.isValid());
    // One recogniser serves the whole test, so what it loads in the first block is still there for
    // the last check.
    TesseractRecognition recognition;
    {
        // Has to run before TESSDATA_PREFIX is changed: it shows that the installed packs work and
        // gets them loaded.
        const TextRecognitionResult installed = recognition.recognize(page, chat_request());
        ASSERT_FALSE(installed.error);
        ASSERT_EQ(installed.observations.size(), 1u);
    }
    // Debian's English pack, alone in a folder of its own.
    const char* system_tessdata = "/usr/share/tesseract-ocr/5/tessdata/eng.traineddata";
    // A link avoids copying the pack. Creating it succeeds even if the target does not exist, so
    // an absent system pack shows up only in the recognition below.
    std::filesystem::create_symlink(
        system_tessdata, english_only.filePath(QStringLiteral("eng.traineddata")).toStdString());
    // Both packs missing names both, one missing names just that one, and a request for English
    // alone succeeds although the Chinese pack is absent: only requested packs count.
    const struct {
        QString folder;
        std::vector<std::string> languages;
        std::string error;
    } cases[] = {
        { empty.path(), { "zh-Hans", "en-US" },
            "文字识别不可用：缺少 tesseract 语言包 chi_sim、eng（请安装 tesseract-ocr-chi-sim "
            "tesseract-ocr-eng）" },
        { english_only.path(), { "zh-Hans", "en-US" },
            "文字识别不可用：缺少 tesseract 语言包 chi_sim（请安装 tesseract-ocr-chi-sim）" },
        { english_only.path(), { "en-US" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " " + c.error);
        // Lives for one turn of the loop, so each case starts from the original value and the
        // check after the loop runs with it restored.
        const TessdataPrefix prefix(c.folder);
        TextRecognitionRequest request;
        request.recognition_languages = c.languages;
        const TextRecognitionResult result = recognition.recognize(page, request);
        // No error reads as an empty string here, which is how the table marks the case that
        // succeeds.
        EXPECT_EQ(result.error.value_or(""), c.error);
        // An error comes with no observations, and success with at least one.
        EXPECT_EQ(result.observations.empty(), !c.error.empty());
    }
    // The engine loaded before the folder changed still serves the installed packs.
    const TextRecognitionResult again = recognition.recognize(page, chat_request());
    EXPECT_FALSE(again.error);
    EXPECT_EQ(again.observations.size(), 1u);
}

// A null image is reported through the result's error, not by an exception or a silently empty
// reading.
TEST(TesseractRecognition, NullImageIsAnError)
{
    const TextRecognitionResult result = TesseractRecognition().recognize(QImage(), chat_request());
    EXPECT_EQ(result.error.value_or(""), "文字识别失败：图像为空");
    EXPECT_TRUE(result.observations.empty());
}

TEST(TesseractRecognition, OffersTheRevisionThatReadsChinese)
{
    // The WeChat reader asks for the newest revision offered, at least 2.
    EXPECT_EQ(TesseractRecognition().supported_revisions(), std::vector<int> { 2 });
}

TEST(TesseractRecognition, ThreadsShareOneRecogniser)
{
    std::vector<PaintedLine> lines { { LATIN, { 40, 60 }, 32 }, { CHINESE, { 40, 240 }, 32 } };
    const QImage page = paint_page(PAGE, lines);
    TesseractRecognition recognition;
    // Captures by reference, so all the threads call recognize on the same object and the same
    // page.
    const auto read = [&] {
        std::vector<std::string> texts;
        for (const TextObservation& observation : recognition.recognize(page, chat_request()).observations)
            texts.push_back(observation.candidates.at(0).string);
        return texts;
    };
    // Declared after the recogniser and the page, so destroyed before them. A future from
    // std::async waits for its thread on destruction, so the fatal check below cannot leave a
    // reader using objects that are gone.
    std::vector<std::future<std::vector<std::string>>> readers;
    for (int i = 0; i < 3; ++i)
        readers.push_back(std::async(std::launch::async, read));
    // get() may be called once per future, so the first result is kept and the loop starts at 1.
    // It also rethrows whatever the thread threw.
    const std::vector<std::string> first = readers[0].get();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], LATIN);
    for (std::size_t i = 1; i < readers.size(); ++i)
        EXPECT_EQ(readers[i].get(), first);
}

}  // namespace
}  // namespace quillet::platform
