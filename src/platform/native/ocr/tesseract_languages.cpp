/*
 * Turns requested language tags into Tesseract pack names, and packs that did not load into a
 * message for the user that lists the packages to install.
 */
#include "platform/native/ocr/tesseract_languages.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/text.h"

namespace quillet::platform {

namespace {

const std::array<std::pair<const char*, const char*>, 6> LANGUAGE_PACKS { {
    { "zh-Hans", "chi_sim" },
    { "zh-CN", "chi_sim" },
    { "zh", "chi_sim" },
    { "en", "eng" },
    { "en-US", "eng" },
    { "en-GB", "eng" },
} };

const std::vector<std::string> DEFAULT_LANGUAGES { "chi_sim", "eng" };

}  // namespace

std::vector<std::string> tesseract_languages(const std::vector<std::string>& requested)
{
    std::vector<std::string> languages;
    for (const std::string& name : requested) {
        const auto pack = std::find_if(LANGUAGE_PACKS.begin(), LANGUAGE_PACKS.end(),
            [&name](const auto& entry) { return name == entry.first; });
        // Tags outside the table are dropped and duplicates merged in request order: "en",
        // "zh-CN", "zh" gives "eng", "chi_sim".
        if (pack != LANGUAGE_PACKS.end()
            && std::find(languages.begin(), languages.end(), pack->second) == languages.end())
            languages.emplace_back(pack->second);
    }
    // An empty request, or one with unknown tags only, gets both defaults, so the result is never
    // empty.
    return languages.empty() ? DEFAULT_LANGUAGES : languages;
}

std::string tesseract_package(const std::string& language)
{
    // "chi_sim" becomes "tesseract-ocr-chi-sim", as Debian package names cannot contain an
    // underscore.
    return "tesseract-ocr-" + text::replace_all(language, "_", "-");
}

std::string missing_languages_message(const std::vector<std::string>& missing)
{
    std::vector<std::string> packages;
    for (const std::string& language : missing)
        packages.push_back(tesseract_package(language));
    return "文字识别不可用：缺少 tesseract 语言包 " + text::join(missing, "、") + "（请安装 "
        + text::join(packages, " ") + "）";
}

}  // namespace quillet::platform
