// The structure self-check: its verdicts and their texts, the two walks, and whole checks of
// healthy clients, of clients whose trees changed (raw trees in the scene), of missing
// permission, windows or processes, and of a check that fails outright.
#include "im_clients/self_check.h"

#include <gtest/gtest.h>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "client_scenes.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "platform/platform.h"
#include "wx_support.h"

namespace quillet::im {
namespace {

using B = platform::SceneBuilder;

// WeChat Work's rows of the probe table (read at run time: the table is filled before main).
ElementProbe ww_input()
{
    // Dereferences without a check, so the table must keep a WeChat Work row with an input probe.
    // The probe is returned by value and does not depend on the row's lifetime.
    return *get_probe("wechat_work")->input;
}

ElementProbe ww_table()
{
    return *get_probe("wechat_work")->message;
}

// The input's part and the message's part joined as combine() joins them; depth 7 is where the
// ordinary WeChat Work scene has its input.
const char* const WW_HEALTHY = "输入框 AXTextArea @depth=7（上限 10）；消息节点 AXTable 命中";
const char* const WW_TABLE_MISSING = "未在预期位置找到消息节点（AXTable，depth=6），读取可能已失效";

// An adapter the probe table does not know.
class UnprobedAdapter : public IMClientAdapter {
public:
    // Id and display name are parameters so that a test can leave either one empty.
    UnprobedAdapter(std::string client_id, std::string display_name)
        : IMClientAdapter({ std::move(client_id), std::move(display_name), { "记事本" }, {}, {} })
    {
    }
};

// WeChat Work whose window holds the given raw tree, on virtual time.
std::shared_ptr<platform::SimulatedDesktop> install_wechat_work_tree(const std::vector<Json>& children)
{
    B scene;
    // The children hang directly under the window, which puts them at depth 1 for a walk from the
    // window. Callers may drop the returned desktop, as the installed scene stays in force.
    return add_wechat_work_without_chat(scene.virtual_time())
        .window_tree(B::node("AXWindow", children))
        .chat("张三")
        .install();
}

Json at_depth(int depth, const Json& leaf)
{
    // The window is depth 0 and the leaf is its descendant, so one wrapper fewer than the depth is
    // needed: for depth 3, wrappers at 1 and 2 and the leaf at 3.
    return B::nest(depth - 1, leaf);
}

TEST(SelfCheckVerdicts, Input)
{
    // An empty depth means the walk found nothing. A client without an input probe is not at fault
    // and stays ok, while a miss names the root and limit that were searched.
    const struct {
        const char* name;
        std::optional<ElementProbe> probe;
        std::optional<int> depth;
        StatusDetail verdict;
    } cases[] = {
        { "no probe", std::nullopt, std::nullopt, { "ok", "无输入框探针" } },
        { "not found", ww_input(), std::nullopt,
            { "degraded", "未找到输入框（AXTextArea，window 根 depth≤10），客户端 AX 结构可能已变化" } },
        { "found", ww_input(), 7, { "ok", "输入框 AXTextArea @depth=7（上限 10）" } },
        { "from the application", get_probe("kaiwo")->input, std::nullopt,
            { "degraded", "未找到输入框（AXTextArea，app 根 depth≤26），客户端 AX 结构可能已变化" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classify_input(c.probe, c.depth), c.verdict);
    }
}

TEST(SelfCheckVerdicts, Message)
{
    // The wording follows the probe: one with an exact depth reports it with an equals sign, one
    // with only a limit reports the limit. Without a probe the text is empty, so that combine()
    // can leave it out.
    const struct {
        const char* name;
        std::optional<ElementProbe> probe;
        bool found;
        StatusDetail verdict;
    } cases[] = {
        { "no probe", std::nullopt, false, { "ok", "" } },
        { "found", ww_table(), true, { "ok", "消息节点 AXTable 命中" } },
        { "not at its exact depth", ww_table(), false, { "degraded", WW_TABLE_MISSING } },
        { "not within its limit", ElementProbe { "AXList", "window", 12, std::nullopt, false }, false,
            { "degraded", "未在预期位置找到消息节点（AXList，depth≤12），读取可能已失效" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classify_message(c.probe, c.found), c.verdict);
    }
}

TEST(SelfCheckVerdicts, Combined)
{
    // One degraded half degrades the whole, whichever half it is. The separator appears only
    // between two texts that are not empty.
    const struct {
        const char* name;
        StatusDetail input;
        StatusDetail message;
        StatusDetail combined;
    } cases[] = {
        { "both fine", { "ok", "甲" }, { "ok", "乙" }, { "ok", "甲；乙" } },
        { "input degraded", { "degraded", "甲" }, { "ok", "乙" }, { "degraded", "甲；乙" } },
        { "message degraded", { "ok", "甲" }, { "degraded", "乙" }, { "degraded", "甲；乙" } },
        { "no message fragment", { "ok", "无输入框探针" }, { "ok", "" }, { "ok", "无输入框探针" } },
        { "no input fragment", { "ok", "" }, { "degraded", "乙" }, { "degraded", "乙" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combine(c.input, c.message), c.combined);
    }
}

TEST(SelfCheckWalks, DepthsAreCountedFromTheRootAndLimited)
{
    install_wechat_work_tree({ at_depth(3, B::valued("AXTextArea", "有内容也算")),
        at_depth(5, B::node("AXTable")), at_depth(9, B::node("AXTable")) });
    const platform::AXElement window = ax::ax_windows(*ax::get_ax_element("企业微信")).value().at(0);
    EXPECT_EQ(bfs_shallowest_depth(window, "AXTextArea", 10), 3);
    EXPECT_EQ(bfs_shallowest_depth(window, "AXTextArea", 3), 3);
    EXPECT_EQ(bfs_shallowest_depth(window, "AXTextArea", 2), std::nullopt);
    EXPECT_EQ(bfs_shallowest_depth(window, "AXTable", 8), 5);
    EXPECT_TRUE(bfs_role_exists_at_depth(window, "AXTable", 9, 9));
    EXPECT_FALSE(bfs_role_exists_at_depth(window, "AXTable", 9, 8));
    EXPECT_FALSE(bfs_role_exists_at_depth(window, "AXTable", 6, 8));
}

TEST(SelfCheckProbe, HealthyClientsAreOk)
{
    B scene;
    add_kaiwo(add_wechat_work(scene.virtual_time()));
    const auto desktop = scene.install();
    EXPECT_EQ(run_probe(ChatProgramAdapter(served_profile(WECHAT_WORK_ID))),
        (ProbeResult { "wechat_work", "企业微信", "ok", WW_HEALTHY }));
    EXPECT_EQ(run_probe(ChatProgramAdapter(served_profile(KAIWO_ID))),
        (ProbeResult {
            "kaiwo", "凯沃", "ok", "输入框 AXTextArea @depth=24（上限 26）；消息节点 AXStaticText 命中" }));
    EXPECT_EQ(count_kind(desktop->journal(), "activate"), 2u);
    EXPECT_EQ(count_kind(desktop->journal(), "deliver"), 0u);
}

TEST(SelfCheckProbe, ChangedTreesAreDegraded)
{
    const Json table = B::node("AXTable");
    const Json input = { { "role", "AXTextArea" }, { "editable", true } };
    const struct {
        const char* name;
        std::vector<Json> tree;
        std::string detail;
    } cases[] = {
        { "input at its limit", { at_depth(10, input), at_depth(6, table) },
            "输入框 AXTextArea @depth=10（上限 10）；消息节点 AXTable 命中" },
        { "input one level too deep", { at_depth(11, input), at_depth(6, table) },
            "未找到输入框（AXTextArea，window 根 depth≤10），客户端 AX 结构可能已变化；消息节点 AXTable "
            "命中" },
        // A history message where the input should be: the send refuses it, so the check does too.
        { "read-only text area", { at_depth(7, B::valued("AXTextArea", "你好")), at_depth(6, table) },
            "输入框 AXTextArea @depth=7 不可输入（只读或已停用），发送会被拒绝；消息节点 AXTable 命中" },
        { "table one level up", { at_depth(7, input), at_depth(5, table) },
            std::string("输入框 AXTextArea @depth=7（上限 10）；") + WW_TABLE_MISSING },
        { "nothing left", { B::node("AXGroup") },
            std::string("未找到输入框（AXTextArea，window 根 depth≤10），客户端 AX 结构可能已变化；")
                + WW_TABLE_MISSING },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install_wechat_work_tree(c.tree);
        const ProbeResult result = run_probe(ChatProgramAdapter(served_profile(WECHAT_WORK_ID)), false);
        const bool sound
            = c.detail.find("未") == std::string::npos && c.detail.find("不可输入") == std::string::npos;
        EXPECT_EQ(result.status, sound ? "ok" : "degraded");
        EXPECT_EQ(result.detail, c.detail);
    }
}

TEST(SelfCheckProbe, KaiwoMessagesOffTheirDepthAreDegraded)
{
    B scene;
    scene.virtual_time()
        .app("凯沃", "cn.wovin.pc", KAIWO_PID)
        .client("kaiwo")
        .window(9101, "凯沃", { 200, 100, 1000, 720 })
        .window_tree(B::node("AXWindow",
            { at_depth(21, B::valued("AXStaticText", "10:30")),
                at_depth(23, B::valued("AXStaticText", "你好")),
                at_depth(23, Json { { "role", "AXTextArea" }, { "editable", true } }) }))
        .chat("测试员")
        .install();
    const ProbeResult result = run_probe(ChatProgramAdapter(served_profile(KAIWO_ID)));
    EXPECT_EQ(result.status, "degraded");
    EXPECT_EQ(result.detail,
        "输入框 AXTextArea @depth=24（上限 "
        "26）；未在预期位置找到消息节点（AXStaticText，depth=22），读取可能已失效");
    EXPECT_TRUE(result.is_problem());
}

TEST(SelfCheckProbe, WhatStandsInTheWayIsNamed)
{
    struct Case {
        const char* name;
        B scene;
        bool activate;
        ProbeResult expected;
    };
    B no_permission;
    add_wechat_work(no_permission.virtual_time()).permissions(false, true);
    B needs_front;
    add_wechat_work(needs_front.virtual_time()).set("@/ax_windows_need_front", true);
    B not_running;
    not_running.virtual_time().app("访达", "com.apple.finder", 380);
    B under_other_name;
    under_other_name.virtual_time().app("WeCom", "com.tencent.WeWorkMac", WEWORK_PID);
    const Case cases[] = {
        { "permission missing", no_permission, true,
            { "wechat_work", "企业微信", "no_permission",
                "辅助功能权限未授予（系统设置 → 隐私与安全性 → 辅助功能）" } },
        { "windows only for the front", needs_front, false,
            { "wechat_work", "企业微信", "no_window", "AX 未返回窗口（窗口未打开或需先激活）" } },
        { "brought to the front", needs_front, true, { "wechat_work", "企业微信", "ok", WW_HEALTHY } },
        { "not running", not_running, true, { "wechat_work", "企业微信", "not_running", "未运行" } },
        { "running under another of its names", under_other_name, true,
            { "wechat_work", "企业微信", "no_window", "AX 未返回窗口（窗口未打开或需先激活）" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.scene.install();
        const ProbeResult result = run_probe(ChatProgramAdapter(served_profile(WECHAT_WORK_ID)), c.activate);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(
            result.is_problem(), c.expected.status == "no_permission" || c.expected.status == "no_window");
    }
}

TEST(SelfCheckProbe, WeChatIsCheckedByItsWindowAndNeverActivated)
{
    B on_screen;
    on_screen.virtual_time()
        .app("微信", "com.tencent.xinWeChat", WECHAT_PID)
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 });
    B minimised = on_screen;
    minimised.set("@/windows/0/on_screen", false);
    const std::pair<B, ProbeResult> cases[] = {
        { on_screen, { "wechat", "微信", "ok", "窗口可达（OCR 路径）" } },
        { minimised, { "wechat", "微信", "no_window", "未发现窗口（请确认窗口已打开且未最小化）" } },
    };
    for (const auto& [scene, expected] : cases) {
        SCOPED_TRACE(expected.status);
        const auto desktop = scene.install();
        EXPECT_EQ(run_probe(ChatProgramAdapter(served_profile(WECHAT_ID)), true), expected);
        EXPECT_EQ(count_kind(desktop->journal(), "activate"), 0u);
    }
}

// A profiled program clicked into and read by recognition has no tree to compare: its own window
// is what the check looks for, not WeChat's.
TEST(SelfCheckProbe, AProgramWithoutATreeIsCheckedByItsOwnWindow)
{
    ChatProgramProfile profile;
    profile.id = "chatter";
    profile.name = "Chatter";
    profile.process_names = { "chatter" };
    const auto scene = [](platform::RectF frame) {
        B chatter;
        chatter.virtual_time().app("chatter", "org.chatter", 700).window(7001, "chatter", frame);
        // WeChat's window beside it must not count for it.
        add_wechat(chatter);
        return chatter;
    };
    const std::pair<B, ProbeResult> cases[] = {
        { scene({ 0, 0, 900, 700 }), { "chatter", "Chatter", "ok", "窗口可达（OCR 路径）" } },
        { scene({ 0, 0, 0, 0 }),
            { "chatter", "Chatter", "no_window", "未发现窗口（请确认窗口已打开且未最小化）" } },
    };
    for (const auto& [built, expected] : cases) {
        SCOPED_TRACE(expected.status);
        built.install();
        EXPECT_EQ(run_probe(ChatProgramAdapter(profile), false), expected);
    }
}

TEST(SelfCheckProbe, UnusualProbes)
{
    B scene;
    add_wechat_work(scene.virtual_time()).install();
    EXPECT_EQ(run_probe(UnprobedAdapter("notes", "记事本")),
        (ProbeResult { "notes", "记事本", "skipped", "无探针配置" }));
    EXPECT_EQ(run_probe(UnprobedAdapter("notes", "")).display_name, "notes");
    EXPECT_EQ(run_probe(ChatProgramAdapter(served_profile(WECHAT_WORK_ID)),
                  AXProbe { "wechat_work", true, std::nullopt, std::nullopt, std::nullopt }),
        (ProbeResult { "wechat_work", "企业微信", "ok", "无输入框探针" }));
}

TEST(SelfCheck, EveryClientWithAnAdapterGetsAResultEvenWhenItsCheckFails)
{
    const auto previous = platform::install(nullptr);  // every platform call now throws
    std::vector<DiscoveredClient> clients = {
        { "notes", "记事本", true, true, std::make_shared<UnprobedAdapter>("notes", "记事本"), std::nullopt },
        { "wechat_work", "企业微信", true, true,
            std::make_shared<ChatProgramAdapter>(served_profile(WECHAT_WORK_ID)), std::nullopt },
        { "gone", "没有适配器", false, false, nullptr, std::nullopt },
        { "", "", true, true, std::make_shared<UnprobedAdapter>("", ""), std::nullopt },
    };
    const std::vector<ProbeResult> results = run_self_check(clients);
    platform::install(previous);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, "skipped");
    EXPECT_EQ(results[1].client_id, "wechat_work");
    EXPECT_EQ(results[1].display_name, "企业微信");
    EXPECT_EQ(results[1].status, "degraded");
    EXPECT_EQ(results[1].detail.rfind("自检异常: ", 0), 0u) << results[1].detail;
    EXPECT_GT(results[1].detail.size(), std::string("自检异常: ").size());
    EXPECT_EQ(results[2].status, "skipped");
}

TEST(SelfCheck, ThreeRunningClients)
{
    B scene;
    add_kaiwo(add_wechat_work(scene.virtual_time()))
        .app("微信", "com.tencent.xinWeChat", WECHAT_PID)
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 });
    scene.install();
    std::vector<DiscoveredClient> clients;
    for (const auto& adapter : std::vector<std::shared_ptr<IMClientAdapter>> {
             std::make_shared<ChatProgramAdapter>(served_profile(WECHAT_WORK_ID)),
             std::make_shared<ChatProgramAdapter>(served_profile(WECHAT_ID)),
             std::make_shared<ChatProgramAdapter>(served_profile(KAIWO_ID)) })
        clients.push_back(
            { adapter->client_id(), adapter->display_name(), true, true, adapter, std::nullopt });
    std::vector<std::string> statuses;
    for (const ProbeResult& result : run_self_check(clients, false))
        statuses.push_back(result.client_id + " " + result.status);
    EXPECT_EQ(statuses, (std::vector<std::string> { "wechat_work ok", "wechat ok", "kaiwo ok" }));
}

}  // namespace
}  // namespace quillet::im
