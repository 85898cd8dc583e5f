// The template renderer on any text: never throws, and a text without "{{" comes back unchanged.
#include <string>

#include <QString>

#include "fuzz_support.h"
#include "phrases/template_vars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string rendered = phrases::render_template_text(text, { { "客户名", "张三" } });
    const bool valid_utf8 = QString::fromStdString(text).toStdString() == text;
    if (valid_utf8 && text.find("{{") == std::string::npos)
        fuzz::require(rendered == text, "text without placeholders is unchanged");
    return 0;
}
