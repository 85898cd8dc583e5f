#include "platform/native/ocr/tesseract_line_text.h"

#include <vector>

#include "common/text.h"

namespace quillet::platform {

namespace {

// Characters written without spaces between them: ideographs, kana, CJK and full-width
// punctuation.
bool is_cjk(char32_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x2FDF)  // radicals
        || (cp >= 0x3001 && cp <= 0x303F)  // CJK symbols and punctuation, not the ideographic space
        || (cp >= 0x3040 && cp <= 0x30FF)  // kana
        || (cp >= 0x3400 && cp <= 0x4DBF)  // extension A
        || (cp >= 0x4E00 && cp <= 0x9FFF)  // unified ideographs
        || (cp >= 0xF900 && cp <= 0xFAFF)  // compatibility ideographs
        || (cp >= 0xFE30 && cp <= 0xFE4F)  // compatibility forms
        || (cp >= 0xFF00 && cp <= 0xFF60)  // full-width forms and punctuation
        || (cp >= 0x20000 && cp <= 0x3134F);  // extensions B to G
}

}  // namespace

std::string clean_line_text(std::string_view raw)
{
    const std::u32string cps = text::code_points(text::trim(raw));
    std::string out;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (text::is_space(cps[i]) && !out.empty() && is_cjk(cps[i - 1])) {
            std::size_t next = i;
            while (next < cps.size() && text::is_space(cps[next]))
                ++next;
            if (next < cps.size() && is_cjk(cps[next])) {
                i = next - 1;
                continue;
            }
        }
        text::append_utf8(out, cps[i]);
    }
    return out;
}

}  // namespace quillet::platform
