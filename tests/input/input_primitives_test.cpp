/*
 * Drives the input functions against a simulated desktop and reads back what reached it: the
 * journal, the clock, the chat's messages, the clipboard and accessibility attributes. The
 * functions that act on keys and the clipboard take no desktop argument, so a scene has to be
 * installed before a test first calls them. The expected key events fix order and timing as well
 * as content.
 */
#include "input/input_primitives.h"

#include <gtest/gtest.h>

#include "platform/sim/scene/scene_builder.h"

namespace quillet::input {
namespace {

using platform::Key;
using platform::Modifier;
using platform::SceneBuilder;

TEST(InputPrimitives, AKeyPressHoldsAfterDownAndAfterUp)
{
    // Waits run on the scene's virtual clock, which lets the test state times exactly instead of
    // allowing for a slow machine.
    const auto desktop = SceneBuilder().virtual_time().install();
    press_key(Key::A, Modifier::Primary);
    paste();
    press_key(Key::Return);

    const Json primary = Json::array({ "primary" });
    const Json none = Json::array();
    struct Event {
        double time;
        const char* key;
        bool down;
        Json modifiers;
    };
    // A press is down, 0.05 s, up, 0.05 s, so the next one goes down 0.1 s after the one before: A
    // at 0.0, V at 0.1, Return at 0.2.
    const Event expected[] = {
        { 0.0, "A", true, primary },
        { 0.05, "A", false, primary },
        { 0.1, "V", true, primary },
        { 0.15, "V", false, primary },
        { 0.2, "Return", true, none },
        { 0.25, "Return", false, none },
    };
    const auto journal = desktop->journal();
    ASSERT_EQ(journal.size(), std::size(expected));
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(journal[i].time, expected[i].time, 1e-9);
        EXPECT_EQ(journal[i].detail["key"], expected[i].key);
        EXPECT_EQ(journal[i].detail["down"], expected[i].down);
        EXPECT_EQ(journal[i].detail["modifiers"], expected[i].modifiers);
    }
    // The last release is at 0.25; the clock at 0.3 shows that the wait after it was run too.
    EXPECT_NEAR(desktop->clock(), 0.3, 1e-9);
}

// Process names are taken as they are: quotes and backslashes reach the desktop unchanged.
TEST(InputPrimitives, ReturnReachesTheProcessWhateverItsName)
{
    const std::string names[] = { R"(My "IM" \ 客户端)", R"(\")", "企业微信" };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto desktop = SceneBuilder()
                                 .virtual_time()
                                 .app("客户端", std::nullopt, 5)
                                 .process_name(name)
                                 .client("wechat_work")
                                 .window(50, "客户端", { 0, 0, 900, 700 })
                                 .chat("张三")
                                 .input("已经写好的回复")
                                 .frontmost("客户端")
                                 .install();
        // The added space names no process in the scene: the call reports false and sends nothing,
        // yet the attempt still stands first in the journal, space included.
        EXPECT_FALSE(send_return_to(name + " "));
        EXPECT_TRUE(desktop->chat_messages(5).empty());
        EXPECT_TRUE(send_return_to(name));
        ASSERT_EQ(desktop->chat_messages(5).size(), 1u);
        EXPECT_EQ(desktop->chat_messages(5)[0].text, "已经写好的回复");
        EXPECT_EQ(desktop->journal().front(),
            (platform::JournalEntry { 0, "return", { { "process", name + " " } } }));
    }
}

TEST(InputPrimitives, TheClipboardHoldsPlainTextOnly)
{
    SceneBuilder().install();
    EXPECT_EQ(get_clipboard(), "");
    set_clipboard("第一");
    set_clipboard("第二");
    EXPECT_EQ(get_clipboard(), "第二");
    platform::current().pasteboard_clear();
    // With the text cleared first, a clipboard that holds a picture only reads as an empty string.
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
    // The same attribute was read above, so losing it here comes from the withdrawn permission
    // alone.
    desktop->set_accessibility_trusted(false);
    EXPECT_FALSE(get_ax_attr(app, platform::AX_ROLE).has_value());
}

}  // namespace
}  // namespace quillet::input
