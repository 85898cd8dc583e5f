// A text line as Tesseract returns it made into the line a reader expects: Chinese without the
// spaces Tesseract puts between ideographs, Latin words still apart, no surrounding white space.
#pragma once

#include <string>
#include <string_view>

namespace quillet::platform {

// "你 好 ， 世 界 hello world\n" -> "你好，世界 hello world"
std::string clean_line_text(std::string_view raw);

}  // namespace quillet::platform
