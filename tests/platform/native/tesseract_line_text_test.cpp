// Tesseract's line text cleaned: spaces between Chinese characters go, spaces between words stay.
#include <gtest/gtest.h>

#include "platform/native/ocr/tesseract_line_text.h"

namespace quillet::platform {
namespace {

TEST(TesseractLineText, JoinsChineseKeepsLatinWords)
{
    const struct {
        const char* raw;
        const char* clean;
    } cases[] = {
        { "你 好 ， 世 界\n", "你好，世界" },
        { "Order shipped today", "Order shipped today" },
        { "订 单  已 发 货 Order 4721 已 签 收", "订单已发货 Order 4721 已签收" },
        { "下 午 3:05", "下午 3:05" },
        { "好 的 。 谢 谢 ！", "好的。谢谢！" },
        { "  \t\n", "" },
        { "\u3000你 好\u3000", "你好" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(clean_line_text(c.raw), c.clean);
    }
}

}  // namespace
}  // namespace quillet::platform
