#include <gtest/gtest.h>

#include "platform/sim/scene/scene_builder.h"
#include "tree_walk.h"

namespace quillet::platform {
namespace {

// Holds the desktop of the running test. build() has to come before app() and first_window(),
// since both dereference the pointer it sets.
class ClientTrees : public ::testing::Test {
protected:
    std::shared_ptr<SimulatedDesktop> build(SceneBuilder& scene)
    {
        desktop_ = scene.desktop();
        return desktop_;
    }
    AXElement app(std::int64_t pid) { return desktop_->create_application_element(pid); }
    // The checked at(0) throws when the application lists no window, so a missing window fails the
    // test at this point.
    AXElement first_window(std::int64_t pid) { return elements_of(*desktop_, app(pid), AX_WINDOWS).at(0); }

    std::shared_ptr<SimulatedDesktop> desktop_;
};

// A chat with three messages that differ in one respect each: the first has sender and time, the
// second is an own message without a sender, the third has no time and two lines. The builder is
// returned by value, so a test can add to the scene before the desktop is made.
SceneBuilder wechat_work_chat()
{
    SceneBuilder scene;
    scene.app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", { 120, 80, 900, 700 })
        .chat("张三")
        .message("张三", "10:30", "你好")
        .message(std::nullopt, "10:31", "您好，请稍等", true)
        .message("张三", std::nullopt, "第一行\n第二行")
        .input("草稿")
        .set("@/chat/conversations", { "张三", "李四" });
    return scene;
}

TEST_F(ClientTrees, WechatWorkKeepsItsInputAtDepthSevenAndItsTableAtDepthSix)
{
    auto scene = wechat_work_chat();
    build(scene);
    const std::vector<Seen> seen = walk(*desktop_, first_window(4101));

    const auto areas = with_role(seen, "AXTextArea");
    // One text area is the input and three are messages. The input comes first in walking order,
    // which is why the other tests take index 0 for it and index 1 for the first message.
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].depth, 7);
    EXPECT_EQ(areas[0].value, "草稿");
    for (std::size_t i = 1; i < areas.size(); ++i)
        EXPECT_EQ(areas[i].depth, 9);
    EXPECT_EQ(values({ areas.begin() + 1, areas.end() }),
        (std::vector<std::string> { "你好", "您好，请稍等", "第一行\n第二行" }));
    const auto tables = with_role(seen, "AXTable");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].depth, 6);
    std::vector<Seen> sidebar;
    for (const Seen& s : with_role(seen, "AXStaticText")) {
        // Static text also occurs outside the conversation list, so only entries below a list
        // count as sidebar names.
        if (s.in_list)
            sidebar.push_back(s);
    }
    EXPECT_EQ(values(sidebar), (std::vector<std::string> { "张三", "李四" }));
}

TEST_F(ClientTrees, WechatWorkCanRepeatItsValues)
{
    auto scene = wechat_work_chat();
    // With this switch the value 你好 reads back as 你好你好, so a reader can be tested against repeated
    // text.
    scene.set("@/doubled_values", true);
    build(scene);
    EXPECT_EQ(with_role(walk(*desktop_, first_window(4101)), "AXTextArea").at(1).value, "你好你好");
}

TEST_F(ClientTrees, WithoutASelectedChatThereIsNoInputAndNoTable)
{
    SceneBuilder scene;
    scene.app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", { 0, 0, 900, 700 });
    build(scene);
    const std::vector<Seen> seen = walk(*desktop_, first_window(4101));
    EXPECT_TRUE(with_role(seen, "AXTextArea").empty());
    EXPECT_TRUE(with_role(seen, "AXTable").empty());
}

TEST_F(ClientTrees, KaiwoShowsMessageLinesAtDepthTwentyTwoAndItsInputAtTwentyFour)
{
    SceneBuilder scene;
    scene.app("凯沃", "cn.wovin.pc", 910)
        .client("kaiwo")
        .window(9101, "凯沃", { 200, 100, 1000, 720 })
        .window(9102, "通知", { 1100, 40, 300, 80 })
        .chat("测试员")
        .message("测试员", "10:30", "你好\n在吗")
        .message(std::nullopt, "10:31", "好的", true)
        .set("@/chat/self_name", "客服小王")
        .set("@/chat/conversations", { "测试员", "售后群" });
    build(scene);

    // Depths count from the element where the walk starts. The 22 here is counted from the window,
    // while the 24 of the input below is counted from the application.
    const std::vector<Seen> from_window = walk(*desktop_, first_window(910));
    std::vector<std::string> outside_lists;
    std::vector<std::string> inside_lists;
    for (const Seen& s : with_role(from_window, "AXStaticText")) {
        if (s.depth == 22)
            (s.in_list ? inside_lists : outside_lists).push_back(s.value.value_or(""));
    }
    // Each line of a message is a text of its own, so 你好\n在吗 gives two entries. The own message
    // has no sender in the scene and appears under the chat's self_name.
    EXPECT_EQ(outside_lists,
        (std::vector<std::string> { "@我", "单聊", "未读", "稍后", "群聊", "\uE001", "10:30", "测试员",
            "你好", "在吗", "10:31", "客服小王", "好的" }));
    EXPECT_EQ(inside_lists, (std::vector<std::string> { "测试员", "售后群" }));

    const auto inputs = with_role(walk(*desktop_, app(910)), "AXTextArea");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].depth, 24);
    // The scene sets no draft, so the empty input reads back its hint text; a reader must not take
    // that for something typed.
    EXPECT_EQ(inputs[0].value, "输入消息，按 Enter 发送");
}

TEST_F(ClientTrees, WechatShowsOnlyItsWindowsWithTheirGeometry)
{
    SceneBuilder scene;
    scene.app("微信", "com.tencent.xinWeChat", 300)
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 })
        .chat("张三");
    build(scene);
    // The scene has an open chat, yet its input is not in the tree, so this client's text has to
    // be read another way.
    EXPECT_TRUE(with_role(walk(*desktop_, app(300)), "AXTextArea").empty());

    const AXElement window = first_window(300);
    EXPECT_EQ(as_point(desktop_->copy_attribute_value(window, AX_POSITION).value), (AXPoint { 100, 50 }));
    // The element was fetched before the move, so the new size shows that attributes are read at
    // call time and not stored in the element.
    desktop_->set_window_bounds(3001, { 10, 20, 800, 600 });
    EXPECT_EQ(as_size(desktop_->copy_attribute_value(window, AX_SIZE).value), (AXSize { 800, 600 }));
}

TEST_F(ClientTrees, RawTreesReplaceTheBuiltOne)
{
    auto scene = wechat_work_chat();
    // The raw tree takes the place of the generated one. Two nested wrappers put the text area at
    // depth 3, counting the window as 0, and the input mark makes it carry the scene's draft.
    scene.window_tree(SceneBuilder::node("AXWindow",
        { SceneBuilder::nest(
            2, Json { { "role", "AXTextArea" }, { "identifier", "moved" }, { "input", true } }) }));
    build(scene);
    const std::vector<Seen> seen = walk(*desktop_, first_window(4101));
    const auto areas = with_role(seen, "AXTextArea");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].depth, 3);
    EXPECT_EQ(areas[0].value, "草稿");
}

TEST_F(ClientTrees, WindowsCanNeedTheApplicationInFront)
{
    auto scene = wechat_work_chat();
    scene.set("@/ax_windows_need_front", true);
    build(scene);
    // An empty list here does not mean that the application has no windows: the same query gives
    // one window once it is in front.
    EXPECT_TRUE(elements_of(*desktop_, app(4101), AX_WINDOWS).empty());
    desktop_->activate_application(4101);
    EXPECT_EQ(elements_of(*desktop_, app(4101), AX_WINDOWS).size(), 1u);
}

TEST_F(ClientTrees, FailedCallsGiveTheRealErrorCodes)
{
    auto scene = wechat_work_chat();
    scene.app("Other", std::nullopt, 77)
        .window(7701, "Other", { 0, 0, 100, 100 })
        .window_tree(SceneBuilder::node("AXWindow", { Json { { "role", "AXGroup" }, { "broken", true } } }));
    build(scene);
    const AXElement window = first_window(4101);
    // Listing the children still succeeds; the failure comes only when an attribute of the broken
    // element itself is read.
    const AXElement broken = elements_of(*desktop_, first_window(77), AX_CHILDREN).at(0);
    // The element has the same pid as the client on the tested desktop, so the error must come
    // from its belonging to another desktop.
    const AXElement foreign = wechat_work_chat().desktop()->create_application_element(4101);

    struct Case {
        const char* name;
        AXElement element;
        const char* attribute;
        int error;
    };
    const Case cases[] = {
        { "unsupported attribute", window, "AXSelectedText", AX_ERROR_ATTRIBUTE_UNSUPPORTED },
        { "no value", window, AX_VALUE, AX_ERROR_NO_VALUE },
        { "element mid-change", broken, AX_ROLE, AX_ERROR_CANNOT_COMPLETE },
        { "another desktop's element", foreign, AX_ROLE, AX_ERROR_INVALID_UI_ELEMENT },
        { "process that never ran", desktop_->create_application_element(4242), AX_WINDOWS,
            AX_ERROR_CANNOT_COMPLETE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop_->copy_attribute_value(c.element, c.attribute).error, c.error);
    }

    // Taken while permission and process are both in order, so the failures below come from the
    // later state changes.
    const AXElement application = app(4101);
    desktop_->set_accessibility_trusted(false);
    EXPECT_EQ(desktop_->copy_attribute_value(window, AX_ROLE).error, AX_ERROR_API_DISABLED);
    EXPECT_EQ(desktop_->set_attribute_value(window, AX_FOCUSED, true), AX_ERROR_API_DISABLED);
    // Permission must be back before the application ends, otherwise the disabled API would hide
    // the error for the dead process.
    desktop_->set_accessibility_trusted(true);
    desktop_->terminate_application(4101);
    EXPECT_EQ(desktop_->copy_attribute_value(application, AX_WINDOWS).error, AX_ERROR_CANNOT_COMPLETE);
    EXPECT_EQ(desktop_->set_attribute_value(window, AX_FOCUSED, true), AX_ERROR_CANNOT_COMPLETE);
}

TEST_F(ClientTrees, FocusingAnElementIsReadBackAndJournalled)
{
    auto scene = wechat_work_chat();
    build(scene);
    // Fetches the children anew on each call, so the comparison below is between two separately
    // obtained elements for the same node.
    const auto children = [&] { return elements_of(*desktop_, first_window(4101), AX_CHILDREN); };
    const AXElement split = children().at(0);
    EXPECT_EQ(split, children().at(0));
    EXPECT_FALSE(split == first_window(4101));

    EXPECT_EQ(desktop_->set_attribute_value(split, AX_FOCUSED, true), AX_ERROR_SUCCESS);
    EXPECT_EQ(as_bool(desktop_->copy_attribute_value(split, AX_FOCUSED).value), true);
    EXPECT_EQ(desktop_->set_attribute_value(split, AX_VALUE, true), AX_ERROR_ATTRIBUTE_UNSUPPORTED);
    const auto journal = desktop_->journal();
    // Of the two writes only the accepted focus leaves an entry; the refused write to the value
    // leaves none.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, "focus");
    EXPECT_EQ(journal[0].detail["role"], "AXSplitGroup");
}

}  // namespace
}  // namespace quillet::platform
