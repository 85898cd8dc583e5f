// The language table from Vision's names to Tesseract's packs, and the missing-pack message.
#include <gtest/gtest.h>

#include "platform/native/ocr/tesseract_languages.h"

namespace quillet::platform {
namespace {

// Packs come out in the order of the request, and names sharing a pack give it once: three kinds
// of English yield one "eng". The "fr-FR" with "zh-Hant" row expects the same pair as an empty
// request, so neither name contributes a pack of its own.
TEST(TesseractLanguages, MapsVisionNamesToPacks)
{
    const struct {
        std::vector<std::string> requested;
        std::vector<std::string> packs;
    } cases[] = {
        { { "zh-Hans", "zh-Hant", "en-US" }, { "chi_sim", "eng" } },  // what the WeChat reader asks
        { { "en-US", "zh-Hans" }, { "eng", "chi_sim" } },
        { { "en", "en-US", "en-GB" }, { "eng" } },
        { { "zh-CN", "zh" }, { "chi_sim" } },
        { { "fr-FR", "zh-Hant" }, { "chi_sim", "eng" } },
        { {}, { "chi_sim", "eng" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.requested));
        EXPECT_EQ(tesseract_languages(c.requested), c.packs);
    }
}

// Pack names carry an underscore where package names carry a hyphen. In the message packs are
// joined by "、" and packages by a space.
TEST(TesseractLanguages, MessageNamesPacksAndDebianPackages)
{
    EXPECT_EQ(tesseract_package("chi_sim"), "tesseract-ocr-chi-sim");
    EXPECT_EQ(missing_languages_message({ "chi_sim" }),
        "文字识别不可用：缺少 tesseract 语言包 chi_sim（请安装 tesseract-ocr-chi-sim）");
    EXPECT_EQ(missing_languages_message({ "chi_sim", "eng" }),
        "文字识别不可用：缺少 tesseract 语言包 chi_sim、eng（请安装 tesseract-ocr-chi-sim "
        "tesseract-ocr-eng）");
}

}  // namespace
}  // namespace quillet::platform
