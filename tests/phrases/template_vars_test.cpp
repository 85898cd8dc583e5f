#include "phrases/template_vars.h"

#include <gtest/gtest.h>

#include "common/clock.h"

namespace quillet::phrases {
namespace {

// Fixes the clock for one test: Wednesday 2026-03-04 09:05.
class TemplateVars : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock::set_now_function([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 30)); });
    }
    // Clearing the function after each test also drops lambdas that refer to a local of the test,
    // such as the call counter below.
    void TearDown() override { clock::set_now_function({}); }
};

TEST_F(TemplateVars, RenderTextTable)
{
    struct Case {
        const char* text;
        TemplateValues values;
        const char* expected;
    };
    const Case cases[] = {
        { "今天是{{ 日期 }}", {}, "今天是2026-03-04" },
        { "{{时间}}/{{时间}}", {}, "09:05/09:05" },
        { "星期{{星期}}", {}, "星期三" },
        { "{{{日期}}}", {}, "{2026-03-04}" },
        { "{{客 户名}}", {}, "{{客 户名}}" },
        { "{{}}", {}, "{{}}" },
        { "{{  }}", {}, "{{  }}" },
        { "您好{{客户名}}", {}, "您好{{客户名}}" },
        { "您好{{客户名}}", { { "客户名", "张三" } }, "您好张三" },
        { "您好{{ 客户名 }}", { { "客户名", "" } }, "您好{{ 客户名 }}" },
        { "{{a}}", { { "a", "{{日期}}" } }, "{{日期}}" },  // replaced values are not scanned again
        { "{{\u3000日期\u3000}}", {}, "2026-03-04" },  // ideographic spaces count as white space
        { "无占位符", {}, "无占位符" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render_template_text(c.text, c.values), c.expected);
    }
}

TEST_F(TemplateVars, WeekdaysRunFromMondayToSunday)
{
    const char* expected[] = { "一", "二", "三", "四", "五", "六", "日" };
    for (int day = 0; day < 7; ++day) {
        clock::set_now_function([day] { return QDateTime(QDate(2026, 3, 2).addDays(day), QTime(12, 0)); });
        EXPECT_EQ(render_template_text("{{星期}}", {}), expected[day]);
    }
}

TEST_F(TemplateVars, EachPlaceholderReadsTheClockWhenReplaced)
{
    int calls = 0;
    // Each read moves the clock on by one minute; a single reading shared by both placeholders
    // would give 09:05 twice.
    clock::set_now_function([&calls] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5 + calls++)); });
    EXPECT_EQ(render_template_text("{{时间}} {{时间}}", {}), "09:05 09:06");
}

TEST_F(TemplateVars, BlocksAreRenderedOnADeepCopy)
{
    const BlockList stored {
        Json::parse(R"({"type": "text", "content": "{{日期}} {{客户名}}", "keep": 1})"),
        Json::parse(R"({"type": "image", "path": "~/a.png"})"),
        Json::parse(R"({"type": "text"})"),
    };
    const BlockList original = stored;
    BlockList rendered = prepare_direct_send_blocks(stored);
    ASSERT_EQ(rendered.size(), 3u);
    EXPECT_EQ(rendered[0]["content"], "2026-03-04 {{客户名}}");
    EXPECT_EQ(rendered[0]["keep"], 1);
    EXPECT_EQ(rendered[1], stored[1]);
    EXPECT_EQ(rendered[2]["content"], "");
    rendered[1]["path"] = "changed";
    EXPECT_EQ(stored, original);
}

TEST_F(TemplateVars, UnfilledVariablesAreListedOnceInOrderWithoutTheBuiltInOnes)
{
    const BlockList blocks { make_text_block("{{订单号}}，{{ 客户名 }}您好，今天{{日期}}"),
        make_image_block("/tmp/{{图片}}.png"), make_text_block("{{客户名}}{{{快递}}}{{客 户}}") };
    EXPECT_EQ(unfilled_variables(blocks), (std::vector<std::string> { "订单号", "客户名", "快递" }));
    EXPECT_TRUE(unfilled_variables({ make_text_block("星期{{星期}} {{时间}}") }).empty());
}

}  // namespace
}  // namespace quillet::phrases
