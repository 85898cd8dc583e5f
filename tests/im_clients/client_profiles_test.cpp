// The chat-program profiles: the shipped table, the user's file laid over it, every kind of bad
// file refused with the defaults kept and a notice naming the fault.
#include <gtest/gtest.h>

#include "im_clients/client_profiles.h"
#include "support/temp_home.h"

namespace quillet::im {
namespace {

using quillet::testing::TempHome;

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
    EXPECT_EQ(defaults[4].input_role, "AXTextArea");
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
    std::filesystem::create_directory(home.root() / "client_profiles.json");
    const ProfileTable table = load_client_profiles(home.root() / "client_profiles.json");
    EXPECT_EQ(table.problem, "聊天程序配置 client_profiles.json 无效（不是普通文件），已使用默认配置");
}

}  // namespace
}  // namespace quillet::im
