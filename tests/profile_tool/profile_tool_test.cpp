// quillet-profile on the simulated desktop: a program's tree dumped and turned into a starting
// entry that client_profiles.json accepts and that reads the chat as the shipped profile does,
// a program without a usable tree proposed a click and recognition, the pointer's measures, and
// the arguments.
#include <sstream>

#include <gtest/gtest.h>

#include "gajim_scene.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/client_profiles.h"
#include "platform/platform.h"
#include "platform/sim/scene/scene_builder.h"
#include "profile_tool/pointer_measure.h"
#include "profile_tool/profile_proposal.h"
#include "profile_tool/profile_tool.h"
#include "profile_tool/readers_preview.h"
#include "profile_tool/tree_dump.h"

namespace quillet::profile_tool {
namespace {

using B = platform::SceneBuilder;

// Reads from whichever platform is current, so the test must have installed its scene first and
// must pass the pid that scene uses.
std::vector<TreeNode> tree_of(std::int64_t pid)
{
    return dump_tree(platform::current().create_application_element(pid));
}

TEST(ProfileProposal, GajimsTreeGivesItsInputAndAReadOfItsChat)
{
    // One row from each side, so the proposed reading has to tell the agent's own message from the
    // peer's.
    im::install_gajim(
        { im::gajim_row("agent says one", "agent", 200), im::gajim_row("在吗", "customer", 245) });
    const std::vector<TreeNode> tree = tree_of(im::GAJIM_PID);
    const std::string shown = format_tree(tree);
    // The dump gives position and then size, so the input's top edge is at y 683; the same
    // coordinates come back in the preview checked at the end.
    EXPECT_NE(shown.find("AXTextArea editable @490,683 309x27"), std::string::npos) << shown;
    EXPECT_NE(shown.find("AXStaticText text=\"在吗\""), std::string::npos) << shown;

    const Json entry = propose_profile({ "gajim", "org.gajim.Gajim" }, tree);
    EXPECT_EQ(entry.at("id"), "gajim");
    EXPECT_EQ(entry.at("process_names"), Json::array({ "gajim" }));
    EXPECT_EQ(entry.at("window_classes"), Json::array({ "org.gajim.Gajim" }));
    // The tree marks this text area as editable, so the proposal focuses it through accessibility
    // and needs no click point.
    EXPECT_EQ(entry.at("input"), (Json { { "focus", "accessibility" }, { "role", "AXTextArea" } }));
    // The conversations' list is taller than the chat: the chat is the rightmost list.
    const Json& read = entry.at("read");
    EXPECT_EQ(read.at("container"), (Json { { "role", "AXList" }, { "pick", "rightmost" } }));
    EXPECT_EQ(read.at("sender"), -2);
    EXPECT_EQ(read.at("time"), -1);
    EXPECT_EQ(read.at("own"), (Json { { "peer_is_title", true } }));
    // Left, top, width and height as fractions of the 902x725 window: 0.47 + 0.53 reaches the
    // right edge, and 0.15 + 0.78 = 0.93 ends near y 674, just above the input at 683.
    EXPECT_EQ(read.at("region"), Json::array({ 0.47, 0.15, 0.53, 0.78 }));

    // The entry is one the profile file takes, and it reads what the shipped profile reads.
    const std::vector<im::ChatProgramProfile> parsed
        = im::parse_client_profiles(dump_pretty(Json { { "programs", Json::array({ entry }) } }));
    // An assertion that stops the test, because front() on an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(parsed.size(), 1u);
    const std::vector<ChatMessage> expected { { "agent says one", "12:16", "我" },
        { "在吗", "12:16", "customer" } };
    // The scene is still installed, so the adapter reads the same chat the tree was dumped from.
    // The row sent as "agent" must come back as 我, while "customer" keeps its name.
    EXPECT_EQ(im::ChatProgramAdapter(parsed.front()).read_chat_messages(), expected);
    const std::string preview = preview_readers(entry);
    EXPECT_NE(preview.find("输入框（lowest，AXTextArea）: AXTextArea @490,683"), std::string::npos)
        << preview;
    EXPECT_NE(preview.find("我 [12:16] agent says one\n  customer [12:16] 在吗\n"), std::string::npos)
        << preview;
}

TEST(ProfileProposal, AProgramWithoutInputOrMessagesInItsTreeIsClickedAndRecognised)
{
    // Two ways to find nothing usable: no text area or list at all, or both present but the text
    // area is not editable and the list's only text is a space. Either must lead to the same
    // fallback entry.
    const struct {
        const char* name;
        Json window;
    } cases[] = {
        { "a bare window", B::node("AXWindow", { B::node("AXButton") }) },
        { "a read-only text area and a list of empty rows",
            B::node("AXWindow",
                { Json { { "role", "AXTextArea" }, { "value", "历史" } },
                    B::node("AXList", { B::node("AXRow", { B::valued("AXStaticText", " ") }) }) }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        B scene;
        // The pid 700 has to match the one given to tree_of below.
        scene.app("企业微信", "com.tencent.WeWorkMac", 700)
            .window(1, "企业微信", { 0, 0, 800, 600 })
            .window_tree(c.window)
            .install();
        const Json entry = propose_profile({ "企业微信", "com.tencent.WeWorkMac" }, tree_of(700));
        // Here the id is the last dotted part of the second name in lower case; the process name
        // has no ASCII letters to offer.
        EXPECT_EQ(entry.at("id"), "weworkmac");
        // Read as click_point measures it, this is halfway across and 40 above the bottom edge:
        // (400, 560) in the 800x600 window.
        EXPECT_EQ(entry.at("input"), (Json { { "focus", "click" }, { "x", 0.5 }, { "bottom", 40 } }));
        EXPECT_EQ(
            entry.at("read"), (Json { { "by", "recognition" }, { "region", Json::array({ 0, 0, 1, 1 }) } }));
        // The parser throws on an entry it refuses, so the fallback must also be complete enough
        // to load.
        EXPECT_NO_THROW(
            im::parse_client_profiles(dump_pretty(Json { { "programs", Json::array({ entry }) } })));
    }
}

TEST(PointerMeasure, ThePointerGivesTheClickPointAndTheRegionInTheWindow)
{
    const platform::RectF window { 100, 50, 800, 600 };
    // x is a fraction of the width and bottom a distance from the lower edge: (580 - 100) / 800 =
    // 0.6, and 50 + 600 - 626 = 24. The window's own origin has to be subtracted, which is why it
    // is not at 0,0 here.
    EXPECT_EQ(click_point(window, { 580, 626 }), (ClickPoint { 0.6, 24 }));
    EXPECT_EQ(click_point(window, { 100, 650 }), (ClickPoint { 0, 0 }));
    // Corners in either order; a corner outside the window counts as its edge.
    const std::array<double, 4> chat { 0.3, 0.1, 0.5, 0.7 };
    // 240 / 800, 60 / 600, 400 / 800 and 420 / 600. The doubles are compared exactly, so a height
    // taken as 0.8 - 0.1 without rounding would not equal 0.7.
    EXPECT_EQ(region_between(window, { 340, 110 }, { 740, 530 }), chat);
    EXPECT_EQ(region_between(window, { 740, 530 }, { 340, 110 }), chat);
    EXPECT_EQ(region_between(window, { 0, 0 }, { 2000, 2000 }), (std::array<double, 4> { 0, 0, 1, 1 }));
}

TEST(ProfileToolArguments, CommandsProgramsAndOptions)
{
    // No status means the request goes on to run; 0 ends successfully and 2 reports unusable
    // arguments. No arguments at all means "windows", and a depth of 0 is refused.
    const struct {
        std::vector<std::string> args;
        std::string command;
        std::string program;
        int depth;
        std::optional<int> status;
    } cases[] = {
        { {}, "windows", "", TREE_MAX_DEPTH, std::nullopt },
        { { "tree", "gajim", "--depth", "5" }, "tree", "gajim", 5, std::nullopt },
        { { "point", "4100" }, "point", "4100", TREE_MAX_DEPTH, std::nullopt },
        { { "region", "hexchat" }, "region", "hexchat", TREE_MAX_DEPTH, std::nullopt },
        { { "--version" }, "", "", 0, 0 },
        { { "tree" }, "", "", 0, 2 },
        { { "tree", "gajim", "--depth", "0" }, "", "", 0, 2 },
        { { "windows", "gajim" }, "", "", 0, 2 },
        { { "draw", "gajim" }, "", "", 0, 2 },
        { { "tree", "gajim", "--all" }, "", "", 0, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Request request = read_arguments(c.args);
        EXPECT_EQ(request.status, c.status);
        // For a request that ends at its arguments only the status is checked; the other columns
        // of those cases are fillers.
        if (!c.status) {
            EXPECT_EQ(request.command, c.command);
            EXPECT_EQ(request.program, c.program);
            EXPECT_EQ(request.depth, c.depth);
        }
    }
}

TEST(ProfileToolRun, WindowsAreListedAndAProgramWithoutOneIsNamed)
{
    im::install_gajim({});
    std::istringstream in;
    std::ostringstream out;
    EXPECT_EQ(run({ "windows", "", TREE_MAX_DEPTH, std::nullopt }, in, out), 0);
    // One line for each window, tab-separated: pid, program, class, position with size, title. A
    // scene without chat rows still has its window.
    EXPECT_NE(out.str().find("4100\tgajim\torg.gajim.Gajim\t0,0 902x725\tGajim\n"), std::string::npos)
        << out.str();
    // A well-formed request that finds no window for its program returns 1, distinct from the 2
    // for bad arguments.
    EXPECT_EQ(run({ "tree", "hexchat", TREE_MAX_DEPTH, std::nullopt }, in, out), 1);
}

}  // namespace
}  // namespace quillet::profile_tool
