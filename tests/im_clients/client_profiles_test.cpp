// The chat-program profiles: the shipped table, the user's file laid over it, every kind of bad
// file refused with the defaults kept and a notice naming the fault.
#include <gtest/gtest.h>

#include "im_clients/profiles/client_profiles.h"
#include "im_clients/profiles/served_profiles.h"
#include "support/temp_home.h"

namespace quillet::im {
namespace {

using quillet::testing::TempHome;

// Keeps the table's order, so one comparison checks both which programs are present and where they
// stand.
std::vector<std::string> ids(const std::vector<ChatProgramProfile>& profiles)
{
    std::vector<std::string> result;
    for (const ChatProgramProfile& profile : profiles)
        result.push_back(profile.id);
    return result;
}

TEST(ClientProfiles, TheShippedTableNamesTheThreeClientsAnIrcClientAndAnXmppClient)
{
    const auto& defaults = default_client_profiles();
    EXPECT_EQ(
        ids(defaults), (std::vector<std::string> { "wechat_work", "wechat", "kaiwo", "hexchat", "gajim" }));
    EXPECT_EQ(defaults[0].name, "企业微信");
    EXPECT_EQ(defaults[3].input_focus, InputFocus::Click);
    EXPECT_FALSE(defaults[3].line_pattern.empty());
    // Gajim's input is a multi-line text view that its toolkit shows on the accessibility bus.
    EXPECT_EQ(defaults[4].input_focus, InputFocus::Accessibility);
    EXPECT_EQ(defaults[4].input.role, "AXTextArea");
    // An IRC client pastes no pictures, and Gajim turns a pasted one into a file transfer that
    // waits for the agent: neither gets a picture; the chat programs that show them do.
    for (const ChatProgramProfile& profile : defaults) {
        SCOPED_TRACE(profile.id);
        EXPECT_EQ(profile.takes_pictures, profile.id != "hexchat" && profile.id != "gajim");
    }
    for (const ChatProgramProfile& profile : served_client_profiles())
        EXPECT_TRUE(profile.takes_pictures);
}

TEST(ClientProfiles, TheServedClientsTakeTheirNumbersFromTheProbeTable)
{
    const auto& served = served_client_profiles();
    EXPECT_EQ(ids(served), (std::vector<std::string> { "wechat_work", "wechat", "kaiwo" }));
    for (const ChatProgramProfile& profile : served) {
        SCOPED_TRACE(profile.id);
        const AXProbe probe = get_probe(profile.id).value();
        EXPECT_EQ(profile.probe, probe);
        EXPECT_TRUE(profile.verified);
        EXPECT_EQ(profile.input_focus == InputFocus::Accessibility, probe.input.has_value());
        if (probe.input) {
            EXPECT_EQ(profile.input_search, InputSearch::Shallowest);
            EXPECT_EQ(profile.input.role, probe.input->role);
            EXPECT_EQ(profile.input.root, probe.input->root);
            EXPECT_EQ(profile.input.max_depth, probe.input->max_depth);
        }
        EXPECT_EQ(profile.message, probe.message);
        EXPECT_EQ(profile.click_bottom, probe.click_bottom_offset.value_or(profile.click_bottom));
    }
}

TEST(ClientProfiles, AnEntryNamesTheServedClientsStrategies)
{
    const auto profiles = parse_client_profiles(R"({"programs": [
        {"id": "work", "process_names": ["企业微信"], "drive_names": ["企业微信"], "verified": true,
         "input": {"focus": "accessibility", "search": "shallowest", "max_depth": 10, "allow_with_value": true},
         "read": {"by": "message_table"}, "send": {"per_block": true, "return_to": "企业微信", "pictures": true}},
        {"id": "deep", "process_names": ["凯沃"],
         "input": {"focus": "accessibility", "search": "shallowest", "root": "app", "max_depth": 26,
                   "missing": "找不到输入框", "unreachable": "读不了"},
         "read": {"by": "static_texts", "exact_depth": 21}},
        {"id": "bubbles", "process_names": ["微信"],
         "input": {"focus": "click", "window": "accessibility", "bottom": 50}, "read": {"by": "chat_bubbles"}},
        {"id": "toolkit", "process_names": ["gajim"], "input": {"focus": "accessibility", "role": "AXTextField"},
         "send": {"pictures": false}}
    ]})");
    ASSERT_EQ(profiles.size(), 4u);
    const ElementProbe table = get_probe("wechat_work")->message.value();
    const ElementProbe work_input { "AXTextArea", "window", 10, std::nullopt, true };
    const ChatProgramProfile& work = profiles[0];
    EXPECT_EQ(work.drive_names, std::vector<std::string> { "企业微信" });
    EXPECT_TRUE(work.verified);
    EXPECT_EQ(work.input_search, InputSearch::Shallowest);
    EXPECT_EQ(work.input, work_input);
    EXPECT_EQ(work.reading, ChatReading::MessageTable);
    EXPECT_TRUE(work.message_per_block);
    EXPECT_EQ(work.return_to, "企业微信");
    EXPECT_TRUE(work.takes_pictures);
    // The self-check looks for what the strategies use.
    EXPECT_EQ(work.probe, (AXProbe { "work", true, work_input, table, std::nullopt }));

    const ChatProgramProfile& deep = profiles[1];
    EXPECT_FALSE(deep.verified);
    EXPECT_EQ(deep.input, (ElementProbe { "AXTextArea", "app", 26, std::nullopt, false }));
    EXPECT_EQ(deep.input_missing, "找不到输入框");
    EXPECT_EQ(deep.input_unreachable, "读不了");
    EXPECT_EQ(deep.message, (ElementProbe { "AXStaticText", "window", 22, 21, false }));
    EXPECT_FALSE(deep.message_per_block);
    EXPECT_TRUE(deep.takes_pictures);

    EXPECT_EQ(profiles[2].click_window, ClickWindow::Accessibility);
    EXPECT_EQ(profiles[2].reading, ChatReading::ChatBubbles);
    // Nothing of the tree to check for a program driven by clicks and recognition.
    EXPECT_EQ(profiles[2].probe, std::nullopt);

    EXPECT_EQ(profiles[3].input_search, InputSearch::Lowest);
    EXPECT_FALSE(profiles[3].takes_pictures);
    EXPECT_EQ(profiles[3].probe->input, (ElementProbe { "AXTextField", "app", 30, std::nullopt, false }));
}

TEST(ClientProfiles, TheUsersFileReplacesByIdAndAddsNewPrograms)
{
    TempHome home;
    const auto file = home.write("client_profiles.json", R"({"programs": [
        {"id": "wechat", "name": "微信 Linux", "process_names": ["wechat-uos"]},
        {"id": "irssi", "name": "Irssi", "window_classes": ["XTerm"],
         "input": {"focus": "click", "x": 0.5, "bottom": 12},
         "read": {"region": [0, 0, 1, 0.9], "line": "^(?<time>\\d\\d:\\d\\d) <(?<sender>\\S+)> (?<text>.+)$"}}
    ]})");
    const ProfileTable table = load_client_profiles(file);
    EXPECT_FALSE(table.problem);
    EXPECT_EQ(ids(table.programs),
        (std::vector<std::string> { "wechat_work", "wechat", "kaiwo", "hexchat", "gajim", "irssi" }));
    EXPECT_EQ(table.programs[1].name, "微信 Linux");
    EXPECT_EQ(table.programs[1].process_names, std::vector<std::string> { "wechat-uos" });
    EXPECT_EQ(table.programs[5].click_bottom, 12);
    EXPECT_EQ(table.programs[5].read_region, (platform::RectF { 0, 0, 1, 0.9 }));
}

TEST(ClientProfiles, NoFileGivesTheDefaultsSilently)
{
    TempHome home;
    // The path is never written to. A missing file is the normal state of a new user, so it must
    // not set a problem as a bad file does.
    const ProfileTable table = load_client_profiles(home.root() / "client_profiles.json");
    EXPECT_EQ(table.programs, default_client_profiles());
    EXPECT_FALSE(table.problem);
}

TEST(ClientProfiles, ABadFileKeepsTheDefaultsAndSaysWhy)
{
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const struct {
        const char* name;
        std::string text;
        const char* cause;
    } cases[] = {
        { "not JSON", "{programs", "不是有效的 JSON" },
        { "nested too deep", R"({"programs": )" + deep + "}", "嵌套过深" },
        { "no list", R"({"clients": []})", "缺少 programs 列表" },
        { "entry not an object", R"({"programs": [1]})", "第 1 项 应为对象" },
        { "no id", R"({"programs": [{"name": "x"}]})", "第 1 项 缺少 id" },
        { "no way to find it", R"({"programs": [{"id": "x"}]})", "“x” 需要 process_names 或 window_classes" },
        { "names not strings", R"({"programs": [{"id": "x", "process_names": [3]}]})",
            "“x” 的 process_names 应为非空字符串列表" },
        // Values of another type than a string were a type error nothing caught: the panel ended.
        { "a focus that is no string",
            R"({"programs": [{"id": "x", "process_names": ["x"], "input": {"focus": 1}}]})",
            "“x” 的 focus 类型不对" },
        { "a role that is no string",
            R"({"programs": [{"id": "x", "process_names": ["x"], "input": {"role": null}}]})",
            "“x” 的 role 类型不对" },
        { "a reading way that is no string",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"by": ["recognition"]}}]})",
            "“x” 的 by 类型不对" },
        { "unknown focus",
            R"({"programs": [{"id": "x", "process_names": ["x"], "input": {"focus": "voice"}}]})",
            "“x” 的 input.focus 只能是 \"click\" 或 \"accessibility\"" },
        { "unknown role",
            R"({"programs": [{"id": "x", "process_names": ["x"], "input": {"role": "AXButton"}}]})",
            "“x” 的 input.role 只能是 \"AXTextArea\" 或 \"AXTextField\"" },
        { "click outside", R"({"programs": [{"id": "x", "process_names": ["x"], "input": {"x": 1.5}}]})",
            "“x” 的点击位置超出窗口" },
        { "region outside",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"region": [0.5, 0, 0.6, 1]}}]})",
            "“x” 的 read.region 超出窗口" },
        { "bad pattern",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"line": "(?<text>"}}]})",
            "“x” 的 read.line 不是有效的正则表达式" },
        { "pattern without text",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"line": ".+"}}]})",
            "“x” 的 read.line 需要命名分组 text" },
        { "unknown search",
            R"({"programs": [{"id": "x", "process_names": ["x"],
                "input": {"focus": "accessibility", "search": "deepest"}}]})",
            "“x” 的 input.search 只能是 \"lowest\" 或 \"shallowest\"" },
        { "shallowest field",
            R"({"programs": [{"id": "x", "process_names": ["x"],
                "input": {"focus": "accessibility", "search": "shallowest", "role": "AXTextField"}}]})",
            "“x” 的 input.search 为 \"shallowest\" 时 input.role 只能是 \"AXTextArea\"" },
        { "unknown root",
            R"({"programs": [{"id": "x", "process_names": ["x"],
                "input": {"focus": "accessibility", "search": "shallowest", "root": "screen"}}]})",
            "“x” 的 input.root 只能是 \"window\" 或 \"app\"" },
        { "depth not a whole number",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"by": "message_table", "max_depth": 2.5}}]})",
            "“x” 的 max_depth 应为 0 到 100 的整数" },
        { "unknown reading",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"by": "voice"}}]})",
            "“x” 的 read.by 只能是 \"recognition\"、\"chat_bubbles\"、\"message_table\"、\"static_texts\" 或 "
            "\"accessibility\"" },
        { "a grouped header without its time",
            R"({"programs": [{"id": "x", "process_names": ["x"],
                "read": {"by": "accessibility", "sender": 0, "grouped": true}}]})",
            "“x” 的 read.grouped 需要 read.sender 和 read.time（组头以时间识别）" },
        { "a position past the texts",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"by": "accessibility", "sender": 101}}]})",
            "“x” 的 read.sender 应为 -100 到 100 的整数（负数从末尾数起）" },
        { "a role that is no AX role",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"by": "accessibility", "item": "row"}}]})",
            "“x” 的 read.item 应为 AX 开头的角色名" },
        { "an own name region outside",
            R"({"programs": [{"id": "x", "process_names": ["x"], "read": {"own": {"name_region": [0, 0.9, 1, 0.2]}}}]})",
            "“x” 的 read.own.name_region 超出窗口" },
        { "flag not a flag",
            R"({"programs": [{"id": "x", "process_names": ["x"], "send": {"per_block": "yes"}}]})",
            "“x” 的 per_block 类型不对" },
        { "pictures not a flag",
            R"({"programs": [{"id": "x", "process_names": ["x"], "send": {"pictures": "no"}}]})",
            "“x” 的 pictures 类型不对" },
        { "name not text", R"({"programs": [{"id": "x", "name": 3, "process_names": ["x"]}]})",
            "“x” 的 name 类型不对" },
        { "repeated id",
            R"({"programs": [{"id": "x", "process_names": ["x"]}, {"id": "x", "process_names": ["y"]}]})",
            "id “x” 重复" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const ProfileTable table = load_client_profiles(home.write("client_profiles.json", c.text));
        EXPECT_EQ(table.programs, default_client_profiles());
        EXPECT_EQ(table.problem,
            std::string("聊天程序配置 client_profiles.json 无效（") + c.cause + "），已使用默认配置");
    }
}

TEST(ClientProfiles, AFolderInThePlaceOfTheFileIsRefused)
{
    TempHome home;
    // Something exists at the path, so this must not pass for the silent case of a missing file.
    std::filesystem::create_directory(home.root() / "client_profiles.json");
    const ProfileTable table = load_client_profiles(home.root() / "client_profiles.json");
    EXPECT_EQ(table.problem, "聊天程序配置 client_profiles.json 无效（不是普通文件），已使用默认配置");
}

}  // namespace
}  // namespace quillet::im
