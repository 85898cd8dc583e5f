// The platform's recognition languages (BCP 47 tags) mapped to Tesseract's language
// packs, and the message that names a missing pack and the Debian package that installs it.
#pragma once

#include <string>
#include <vector>

namespace quillet::platform {

// Tesseract's packs for the requested languages, in request order without repeats:
//   zh-Hans, zh-CN, zh  -> chi_sim   (Simplified Chinese; also reads Latin letters and digits)
//   en, en-US, en-GB    -> eng
// Anything else is dropped (zh-Hant included: chi_tra is not installed with the program). When
// nothing is left the program's own texts decide: chi_sim+eng.
std::vector<std::string> tesseract_languages(const std::vector<std::string>& requested);

// The Debian package holding a pack: chi_sim -> tesseract-ocr-chi-sim.
std::string tesseract_package(const std::string& language);

// 文字识别不可用：缺少 tesseract 语言包 chi_sim（请安装 tesseract-ocr-chi-sim）
std::string missing_languages_message(const std::vector<std::string>& missing);

}  // namespace quillet::platform
