#include "input/input_primitives.h"

#include <gtest/gtest.h>

#include "platform/sim/scene_builder.h"

namespace quillet::input {
namespace {

using platform::SceneBuilder;

TEST(InputPrimitives, AKeyPressHoldsAfterDownAndAfterUp)
{
    const auto desktop = SceneBuilder().virtual_time().install();
    press_key(KEY_A, platform::EVENT_FLAG_MASK_COMMAND);
    paste();
    press_key(KEY_RETURN);

    struct Event {
        double time;
        int key_code;
        bool down;
        std::uint64_t flags;
    };
    const Event expected[] = {
        { 0.0, KEY_A, true, platform::EVENT_FLAG_MASK_COMMAND },
        { 0.05, KEY_A, false, platform::EVENT_FLAG_MASK_COMMAND },
        { 0.1, KEY_V, true, platform::EVENT_FLAG_MASK_COMMAND },
        { 0.15, KEY_V, false, platform::EVENT_FLAG_MASK_COMMAND },
        { 0.2, KEY_RETURN, true, 0 },
        { 0.25, KEY_RETURN, false, 0 },
    };
    const auto journal = desktop->journal();
    ASSERT_EQ(journal.size(), std::size(expected));
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(journal[i].time, expected[i].time, 1e-9);
        EXPECT_EQ(journal[i].detail["key_code"], expected[i].key_code);
        EXPECT_EQ(journal[i].detail["down"], expected[i].down);
        EXPECT_EQ(journal[i].detail["flags"], expected[i].flags);
    }
    EXPECT_NEAR(desktop->clock(), 0.3, 1e-9);
}

TEST(InputPrimitives, TheReturnScriptQuotesTheProcessName)
{
    const std::pair<std::string, std::string> cases[] = {
        { "企业微信", "企业微信" },
        { R"(a"b)", R"(a\"b)" },
        { R"(a\b)", R"(a\\b)" },
        { R"(\")", R"(\\\")" },
    };
    for (const auto& [name, quoted] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(return_script(name),
            "tell application \"System Events\"\n    tell process \"" + quoted
                + "\"\n        key code 36\n    end tell\nend tell");
    }
}

TEST(InputPrimitives, ReturnReachesTheProcessWhateverItsName)
{
    const std::string odd_name = R"(My "IM" \ 客户端)";
    const auto desktop = SceneBuilder()
                             .app("客户端", std::nullopt, 5)
                             .process_name(odd_name)
                             .client("wechat_work")
                             .window(50, "客户端", { 0, 0, 900, 700 })
                             .chat("张三")
                             .input("已经写好的回复")
                             .install();
    send_return_to(odd_name);
    ASSERT_EQ(desktop->chat_messages(5).size(), 1u);
    EXPECT_EQ(desktop->chat_messages(5)[0].text, "已经写好的回复");
}

TEST(InputPrimitives, TheClipboardHoldsPlainTextOnly)
{
    SceneBuilder().install();
    EXPECT_EQ(get_clipboard(), "");
    set_clipboard("第一");
    set_clipboard("第二");
    EXPECT_EQ(get_clipboard(), "第二");
    platform::current().pasteboard_clear();
    platform::current().pasteboard_set_data(QByteArray("\x89PNG"), platform::PASTEBOARD_TYPE_PNG);
    EXPECT_EQ(get_clipboard(), "");
}

TEST(InputPrimitives, AttributeReadsGiveNothingOnFailure)
{
    const auto desktop
        = SceneBuilder().app("客户端", std::nullopt, 5).window(50, "客户端", { 0, 0, 900, 700 }).install();
    const platform::AXElement app = desktop->create_application_element(5);
    EXPECT_EQ(platform::as_string(get_ax_attr(app, platform::AX_ROLE).value()), "AXApplication");
    EXPECT_FALSE(get_ax_attr(app, platform::AX_VALUE).has_value());
    desktop->set_accessibility_trusted(false);
    EXPECT_FALSE(get_ax_attr(app, platform::AX_ROLE).has_value());
}

}  // namespace
}  // namespace quillet::input
