/*
 * Checks the accessibility helpers that find, focus and read elements, look up applications and
 * fill the clipboard, all against a simulated desktop. The tests on RawTree describe a window as
 * JSON nodes, install it through window_with and pass the returned element to the helper under
 * test. The desktop kept by the fixture then lets a test inspect the journal or end the
 * application. The application and clipboard tests install scenes of their own.
 */
#include "accessibility/ax_helpers.h"

#include <gtest/gtest.h>

#include "accessibility/ax_reads.h"
#include "platform/sim/scene/scene_builder.h"
#include "support/temp_home.h"

namespace quillet::ax {
namespace {

using platform::SceneBuilder;

// Carries no "input" mark, so focus_input must refuse it, while bfs_find_input accepts it as long
// as its value is empty.
Json text_area(const std::string& id, const std::string& value)
{
    return { { "role", "AXTextArea" }, { "identifier", id }, { "value", value } };
}

// A chat input: a text area that takes text.
Json input_area(const std::string& id)
{
    return { { "role", "AXTextArea" }, { "identifier", id }, { "input", true } };
}

Json table(const std::string& id)
{
    return { { "role", "AXTable" }, { "identifier", id } };
}

// One window whose content is the given raw tree, installed as the platform in force.
class RawTree : public ::testing::Test {
protected:
    // Each call installs a new desktop and replaces the `desktop` member, so a test may call it
    // once per case. The application has process id 1, which terminate_application(1) relies on.
    platform::AXElement window_with(const std::vector<Json>& children)
    {
        desktop = SceneBuilder()
                      .virtual_time()
                      .app("测试", std::nullopt, 1)
                      .window(11, "测试", { 0, 0, 800, 600 })
                      .window_tree(SceneBuilder::node("AXWindow", children))
                      .install();
        return ax_windows(*get_ax_element("测试")).value().at(0);
    }
    // Folds both outcomes of a search into one comparable string: "(none)" when there is no
    // element, "?" when the element has no identifier.
    static std::string id_of(const std::optional<platform::AXElement>& element)
    {
        return element ? ax_text(*element, platform::AX_IDENTIFIER).value_or("?") : "(none)";
    }

    std::shared_ptr<platform::SimulatedDesktop> desktop;
};

// A value is halved only when its two halves are equal: "abab" becomes "ab", but "aba" has no
// equal halves and stays whole. The Chinese cases make sure that multibyte characters survive the
// cut.
TEST(DedupAxValue, HalvesOnlyAnExactRepeat)
{
    const std::pair<std::string, std::string> cases[] = {
        { "你好你好", "你好" },
        { "你好", "你好" },
        { "哈哈", "哈" },
        { "abab", "ab" },
        { "aba", "aba" },
        { "", "" },
        { "收到收到", "收到" },
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(dedup_ax_value(value), expected);
    }
}

// The history lies nearer to the window than the input, so a search that ignored the text would
// return it first. Passing true as the third argument lifts that condition, and the history is
// found.
TEST_F(RawTree, TheInputSearchPassesOverTextAreasThatHoldText)
{
    const auto window = window_with({ SceneBuilder::nest(2, text_area("history", "你好")),
        SceneBuilder::nest(8, text_area("input", "")) });
    EXPECT_EQ(id_of(bfs_find_input(window)), "input");
    EXPECT_EQ(id_of(bfs_find_input(window, 10, true)), "history");
}

// The window's own children are at depth 1, so nest(depth - 1) puts the text area at exactly
// `depth`.
TEST_F(RawTree, DepthLimitsAreInclusive)
{
    struct Case {
        int depth;
        int max_depth;
        bool found;
    };
    // A limit of 10 still reaches depth 10 but not 11, and a limit of 0 does not even reach the
    // children.
    const Case cases[] = { { 10, 10, true }, { 11, 10, false }, { 26, 26, true }, { 1, 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " within " + std::to_string(c.max_depth));
        const auto window = window_with({ SceneBuilder::nest(c.depth - 1, text_area("input", "")) });
        EXPECT_EQ(bfs_find_input(window, c.max_depth).has_value(), c.found);
    }
}

// nest(2) puts a table at depth 3, which is passed over, and nest(3) at depth 4, which is taken.
// The one at depth 9 is out of reach, so the search has a lower and an upper bound.
TEST_F(RawTree, TheMessageTableLiesAtLeastFourDeep)
{
    auto window
        = window_with({ SceneBuilder::nest(2, table("shallow")), SceneBuilder::nest(3, table("deep")) });
    EXPECT_EQ(id_of(bfs_find_msg_table(window)), "deep");
    window = window_with({ SceneBuilder::nest(2, table("shallow")) });
    EXPECT_EQ(id_of(bfs_find_msg_table(window)), "(none)");
    window = window_with({ SceneBuilder::nest(8, table("too deep")) });
    EXPECT_EQ(id_of(bfs_find_msg_table(window)), "(none)");
}

// Only a text area that takes text is focused: a message of the history is a text area too.
TEST_F(RawTree, FocusingTakesOnlyAnEditableInput)
{
    Json disabled = input_area("input");
    disabled["enabled"] = false;
    const struct {
        const char* name;
        std::vector<Json> tree;
        int max_depth;
        std::string focused;  // the identifier, or "(none)"
    } cases[] = {
        { "the input", { SceneBuilder::nest(1, input_area("input")) }, 10, "input" },
        { "the input beyond reach", { SceneBuilder::nest(1, input_area("input")) }, 1, "(none)" },
        { "the history's text area first",
            { SceneBuilder::nest(7, text_area("history", "你好")),
                SceneBuilder::nest(11, input_area("input")) },
            10, "(none)" },
        { "a disabled input", { SceneBuilder::nest(1, disabled) }, 10, "(none)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = window_with(c.tree);
        desktop->clear_journal();
        // In the third case the history is at depth 8, within the limit of 10, and the real input
        // at depth 12, beyond it. Nothing may be focused then, rather than the history as a
        // substitute.
        EXPECT_EQ(id_of(focus_input(window, c.max_depth, true)), c.focused);
        // The journal was cleared after the scene was installed, so it holds this call's actions
        // alone: one entry for a focus, none for a refusal.
        EXPECT_EQ(desktop->journal().size(), c.focused == "(none)" ? 0u : 1u);
    }
}

// "a" and "b" both cover 60000 (300 x 200 and 200 x 300), so the order decides between them. A
// window without a size or with no area is never chosen, even when no other is there.
TEST_F(RawTree, TheLargestWindowWinsAndTheFirstOfEqualOnes)
{
    const auto window = window_with({ Json { { "identifier", "a" }, { "size", { 300, 200 } } },
        Json { { "identifier", "b" }, { "size", { 200, 300 } } },
        Json { { "identifier", "c" }, { "size", { 100, 100 } } }, Json { { "identifier", "no size" } },
        Json { { "identifier", "empty" }, { "size", { 0, 50 } } } });
    EXPECT_EQ(ax_position(window), (platform::AXPoint { 0, 0 }));
    EXPECT_EQ(ax_size(window), (platform::AXSize { 800, 600 }));
    const auto elements = ax_children(window);
    EXPECT_EQ(id_of(get_largest_window(elements)), "a");
    EXPECT_EQ(id_of(get_largest_window({ elements[3], elements[4] })), "(none)");
    EXPECT_EQ(id_of(get_largest_window({})), "(none)");
}

// The rows cover, in order: a repeated value that is halved, a second text area that is ignored, a
// row without cells, a row with a time but no content, an empty text area skipped for the next
// one, and an unreadable one skipped likewise. The second row's time is 10:31, from the last of
// its static texts.
TEST_F(RawTree, TableRowsGiveContentAndTheLastTimeStamp)
{
    const auto cell = [](const std::vector<Json>& children) {
        return SceneBuilder::node("AXRow", { SceneBuilder::node("AXCell", children) });
    };
    const auto text = [](const std::string& value) { return SceneBuilder::valued("AXStaticText", value); };
    const auto area = [](const std::string& value) { return SceneBuilder::valued("AXTextArea", value); };
    const auto window = window_with({ SceneBuilder::node("AXTable",
        { cell({ text("10:30"), area("你好你好") }),
            cell({ text("张三"), text("10:31"), area("第二条"), area("不要") }), SceneBuilder::node("AXRow"),
            cell({ text("10:32") }), cell({ area(""), area("第三条"), text("") }),
            cell({ Json { { "role", "AXTextArea" }, { "value", "坏了" }, { "broken", true } },
                area("第四条") }) }) });
    const auto table_element = ax_children(window).at(0);

    const std::vector<ChatMessage> all
        = { { "你好", "10:30", std::nullopt }, { "第二条", "10:31", std::nullopt },
              { "第三条", std::nullopt, std::nullopt }, { "第四条", std::nullopt, std::nullopt } };
    EXPECT_EQ(read_messages_from_table(table_element), all);
    // The limit counts usable messages from the end and keeps their order; rows that give no
    // message do not use it up.
    EXPECT_EQ(read_messages_from_table(table_element, 2), (std::vector<ChatMessage> { all[2], all[3] }));
    EXPECT_TRUE(read_messages_from_table(table_element, 0).empty());
}

// The window element is fetched before the application ends, so the helpers work on a stale handle
// and must report nothing instead of throwing.
TEST_F(RawTree, ReadsOfAVanishedApplicationGiveNothing)
{
    const auto window = window_with({ SceneBuilder::nest(1, text_area("input", "")) });
    desktop->terminate_application(1);
    EXPECT_FALSE(bfs_find_input(window).has_value());
    EXPECT_FALSE(focus_input(window));
    EXPECT_TRUE(read_messages_from_table(window).empty());
    EXPECT_FALSE(get_ax_element("测试").has_value());
}

TEST(AppLookup, NamesMatchExactlyAndActivationSettles)
{
    const auto desktop = SceneBuilder().virtual_time().app("WeCom", "com.tencent.WeWorkMac", 5).install();
    EXPECT_FALSE(is_app_running("企业微信"));
    EXPECT_FALSE(activate_app("企业微信"));
    EXPECT_FALSE(get_running_app("wecom").has_value());
    EXPECT_EQ(get_running_app("WeCom")->process_identifier, 5);

    EXPECT_TRUE(activate_app("WeCom"));
    EXPECT_EQ(desktop->frontmost_pid(), 5);
    // activate_app ran twice but the virtual clock shows a single settling delay, so the failed
    // call did not wait.
    EXPECT_DOUBLE_EQ(desktop->clock(), ACTIVATION_SETTLE_SECONDS);
}

TEST(Clipboard, TextAndPngReplaceWhatWasThere)
{
    const quillet::testing::TempHome home;
    const auto desktop = SceneBuilder().install();
    set_clipboard_text("你好");
    EXPECT_EQ(get_clipboard_text(), "你好");

    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // QImage::save takes the format from the suffix, so the source is a JPEG and the type
    // public.png checked below proves a conversion.
    const std::string jpeg = (home.root() / "p.jpg").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg)));
    set_clipboard_png(jpeg);
    EXPECT_EQ(get_clipboard_text(), "");
    const platform::JournalEntry written = desktop->journal().back();
    EXPECT_EQ(written.detail["type"], "public.png");
    EXPECT_EQ(written.detail["width"], 8);

    const std::string not_an_image = home.write("notes.txt", "hello").string();
    for (const std::string& path : { not_an_image, (home.root() / "missing.png").string() }) {
        SCOPED_TRACE(path);
        // Caught by hand because the message must name the path; an exception of another type
        // escapes and fails the test.
        try {
            set_clipboard_png(path);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "无法加载图片: " + path);
        }
    }
}

}  // namespace
}  // namespace quillet::ax
