#include "im_clients/registry.h"

#include <gtest/gtest.h>

#include "im_clients/app_scan.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "platform/sim/scene/scene_builder.h"
#include "support/temp_home.h"

namespace quillet::im {
namespace {

using platform::SceneBuilder;

// Gives the entry a scan of /Applications would yield: the path is rebuilt from the name, and
// there is no bundle id or pid because only a process supplies those here.
ApplicationInfo installed(const std::string& name)
{
    return { name, std::nullopt, "/Applications/" + name + ".app", false, std::nullopt };
}

// The counterpart for a process: it has a pid and perhaps a bundle id, but no path, since a
// running entry gains one only by merging with an installed one.
ApplicationInfo running(
    const std::string& name, const std::optional<std::string>& bundle_id, std::int64_t pid)
{
    return { name, bundle_id, std::nullopt, true, pid };
}

// Runs discovery and the default choice in one go; the label shows both which client won and its
// state, so one string checks both.
std::string default_label(const std::vector<ApplicationInfo>& apps)
{
    return choose_default_client(discover_clients(apps)).menu_label();
}

TEST(Scans, InstalledBundlesComeFromTheRootsInListingOrder)
{
    const quillet::testing::TempHome home;
    // Four near misses and one hit: a proper bundle, a suffix in capitals, a bundle one folder
    // down, and a plain file whose whole name is the suffix.
    home.write("Apps/Bar.app/x", "");
    home.write("Apps/Foo.APP/x", "");
    home.write("Apps/sub/Baz.app/x", "");
    home.write("Apps/.app", "");
    const auto desktop = SceneBuilder()
                             .installed("/Applications", { "企业微信.app", "Foo.APP", "notes.txt" })
                             .installed("~/Applications", { "凯沃.app" })
                             .install();

    const std::vector<ApplicationInfo> defaults = scan_installed_applications();
    // Foo.APP and notes.txt are dropped, so one entry is left from each root, with the first
    // root's entry leading.
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0], installed("企业微信"));
    EXPECT_EQ(defaults[1].name, "凯沃");
    EXPECT_EQ(defaults[1].path, expand_user("~/Applications/凯沃.app"));

    const std::string root = (home.root() / "Apps").string();
    // A root that does not exist adds nothing and does not stop the scan of the next one.
    const auto given = scan_installed_applications({ root + "/missing", root });
    ASSERT_EQ(given.size(), 2u);
    // The file named just .app counts, with an empty name: the scan goes by the suffix and does
    // not ask for a folder. Foo.APP fails on case and Baz.app is not reached, as subfolders are
    // not searched.
    EXPECT_EQ(given[0].name, "");
    EXPECT_EQ(given[1].name, "Bar");
    EXPECT_EQ(given[1].path, root + "/Bar.app");
}

TEST(Scans, RunningApplicationsKeepPlatformOrderAndDropEmptyBundleIds)
{
    const auto desktop = SceneBuilder()
                             .app("企业微信", "com.tencent.WeWorkMac", 4101)
                             .app(std::nullopt, "", 77)
                             .app("凯沃", std::nullopt, 910)
                             .install();
    // A process without a name is kept under an empty one, and its empty bundle id becomes no
    // bundle id, so that two unknown ids compare equal however the platform reports them.
    const std::vector<ApplicationInfo> expected = { running("企业微信", "com.tencent.WeWorkMac", 4101),
        running("", std::nullopt, 77), running("凯沃", std::nullopt, 910) };
    EXPECT_EQ(scan_running_applications(), expected);
}

TEST(Scans, MergingJoinsOnlyTheSameNameAndBundleId)
{
    const auto desktop = SceneBuilder()
                             .installed("/Applications", { "WeChat.app", "凯沃.app" })
                             .installed("~/Applications", { "凯沃.app" })
                             .app("微信", "com.tencent.xinWeChat", 300)
                             .app("凯沃", std::nullopt, 910)
                             .install();
    // Installed entries come first and keep their places. The two 凯沃 bundles and the process share
    // a name and have no bundle id, so they become one entry with the later path and the pid.
    // WeChat and 微信 stay apart because their names differ, although both belong to one client.
    const std::vector<ApplicationInfo> expected = {
        installed("WeChat"),
        { "凯沃", std::nullopt, expand_user("~/Applications/凯沃.app"), true, 910 },
        running("微信", "com.tencent.xinWeChat", 300),
    };
    EXPECT_EQ(scan_applications(), expected);
}

TEST(Discovery, TheDefaultTargetFollowsWhatIsInstalled)
{
    struct Case {
        const char* name;
        std::vector<ApplicationInfo> apps;
        const char* label;
    };
    // With nothing found the first adapter is still offered as not installed. An installed client
    // earlier in the adapter order beats a running one later in it, yet within one client the
    // process beats the bundle. WeWork is none of the adapter's names, so the last case can match
    // only by bundle id.
    const Case cases[] = {
        { "nothing installed", {}, "企业微信 · 未安装" },
        { "only WeChat installed", { installed("WeChat") }, "微信 · 未运行" },
        { "WeChat Work installed, 凯沃 running", { running("凯沃", "cn.wovin.pc", 9), installed("企业微信") },
            "企业微信 · 未运行" },
        { "bundle and process of WeChat",
            { installed("WeChat"), running("微信", "com.tencent.xinWeChat", 3) }, "微信 · 已连接" },
        { "a process known by its bundle id", { running("WeWork", "com.tencent.WeWork", 4) },
            "企业微信 · 已连接" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(default_label(c.apps), c.label);
    }
}

TEST(Discovery, EachAdapterTakesItsFirstRunningMatch)
{
    // Kaiwo comes first in the list but is only installed; apps[1] and apps[2] are both running,
    // so the earlier of these must win.
    const std::vector<ApplicationInfo> apps = { installed("Kaiwo"), running("KaiWo", std::nullopt, 1),
        running("凯沃", "cn.wovin.pc", 2), installed("微信") };
    const std::vector<DiscoveredClient> clients = discover_clients(apps);
    ASSERT_EQ(clients.size(), 3u);
    EXPECT_EQ(clients[0].menu_label(), "企业微信 · 未安装");
    EXPECT_FALSE(clients[0].matched_app.has_value());
    // With no running match, the installed entry is taken instead.
    EXPECT_EQ(clients[1].matched_app, installed("微信"));
    EXPECT_EQ(clients[2].client_id, "kaiwo");
    EXPECT_EQ(clients[2].matched_app, apps[1]);
    EXPECT_TRUE(clients[2].running);
    EXPECT_EQ(clients[2].adapter->client_id(), "kaiwo");
}

TEST(Discovery, ChoosingAndLookingUpClients)
{
    // An empty list has no first client to fall back on, so the choice throws; ADD_FAILURE catches
    // the case where it returns normally.
    try {
        choose_default_client({});
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "没有可用的 IM 客户端适配器");
    }
    auto clients = discover_clients(std::vector<ApplicationInfo> {});
    // Removing WeChat Work leaves 微信 in front; as nothing is installed, the default is simply the
    // first client remaining.
    clients.erase(clients.begin());
    EXPECT_EQ(choose_default_client(clients).client_id, "wechat");

    const auto desktop = SceneBuilder().installed("/Applications", { "凯沃.app" }).install();
    EXPECT_FALSE(get_client_by_id("qq", clients).has_value());
    // A lookup with a list searches that list alone, so the erased client is not rediscovered.
    EXPECT_FALSE(get_client_by_id("wechat_work", clients).has_value());
    // Without a list the lookup runs its own discovery on the installed scene, which is why 凯沃
    // shows up as installed but not running.
    const auto discovered = get_client_by_id("kaiwo");
    ASSERT_TRUE(discovered.has_value());
    EXPECT_EQ(discovered->menu_label(), "凯沃 · 未运行");
}

// An adapter whose behaviour is not yet confirmed, with the base class's defaults otherwise.
class UnverifiedAdapter : public IMClientAdapter {
public:
    UnverifiedAdapter()
        : IMClientAdapter({ "test", "测试端", { "测试端" }, {}, {} })
    {
    }
};

TEST(Adapter, UnverifiedClientsSayWhatTheyCannotDoYet)
{
    const auto adapter = std::make_shared<UnverifiedAdapter>();
    const DiscoveredClient client = adapter->discover({ running("测试端", std::nullopt, 5) });
    // The process was matched, but a client that cannot send is labelled as awaiting verification,
    // not as connected.
    EXPECT_EQ(client.menu_label(), "测试端 · 待验证");
    EXPECT_FALSE(client.capabilities().can_send);

    // Turns the expected error into its text. The marker for no error differs from both messages,
    // so a call that wrongly succeeds fails the comparison; other exception types pass through.
    const auto message_of = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const UnsupportedClientAction& error) {
            return std::string(error.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(message_of([&] { adapter->send_text("你好"); }), "测试端 的发送能力尚未验证");
    EXPECT_EQ(message_of([&] { adapter->read_chat_messages(); }), "测试端 的聊天读取能力尚未验证");
}

TEST(Adapter, IdentitiesOfTheThreeClients)
{
    const auto adapters = create_adapters();
    // The order matters beyond this test: it decides the default client and the positions in
    // discovery results.
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0]->app_names(), (std::vector<std::string> { "企业微信", "WeCom", "WeChat Work" }));
    EXPECT_EQ(adapters[0]->bundle_ids(),
        (std::vector<std::string> { "com.tencent.WeWorkMac", "com.tencent.WeWork" }));
    EXPECT_EQ(adapters[1]->display_name(), "微信");
    EXPECT_EQ(adapters[1]->bundle_ids(),
        (std::vector<std::string> { "com.tencent.xinWeChat", "com.tencent.xinwechat" }));
    EXPECT_EQ(adapters[2]->app_names(), (std::vector<std::string> { "凯沃", "Kaiwo", "KaiWo" }));
    EXPECT_EQ(adapters[2]->bundle_ids(),
        (std::vector<std::string> { "cn.wovin.pc", "com.trelmo.kaiwo", "com.corvane.kaiwo" }));
    for (const auto& adapter : adapters)
        EXPECT_EQ(adapter->capabilities(), FULL_CAPABILITIES) << adapter->client_id();
    // Compares pointers, not contents: each call builds new adapters, so providers set on one set
    // do not leak into another. The first set is still alive, so its address cannot have been
    // reused.
    EXPECT_NE(create_adapters()[0], adapters[0]);
}

// WeChat Work's windows: one titled window among larger, untitled, floating and empty ones.
SceneBuilder wework_windows()
{
    SceneBuilder scene;
    // A window belongs to the application added before it. Window 1 has the right title but the
    // wrong process; 10 sits on layer 3, 11 has no layer and 12 has no width. That leaves 13, the
    // largest, and the titled 14 and 15.
    scene.virtual_time()
        .app("Other", std::nullopt, 1)
        .window(1, "企业微信", { 0, 0, 2000, 2000 })
        .app("WeCom", "com.tencent.WeWorkMac", 4101)
        .window(10, std::nullopt, { 0, 0, 1200, 900 }, 3)
        .window(11, std::nullopt, { 0, 0, 1000, 900 }, std::nullopt)
        .window(12, "", { 0, 0, 0, 900 })
        .window(13, std::nullopt, { -1200.7, 80.9, 900, 700 })
        .window(14, "企业微信", { 30, 40, 800, 600 })
        .window(15, "WeChat Work", { 50, 60, 800, 600 });
    return scene;
}

TEST(WindowBounds, TheTitledWindowOnLayerZeroWinsOverTheLargest)
{
    const auto desktop = wework_windows().install();
    ChatProgramAdapter adapter { served_profile(WECHAT_WORK_ID) };
    // Running only as WeCom, the client is not running for the sender, yet its window is found.
    EXPECT_FALSE(adapter.is_running());
    EXPECT_EQ(adapter.window_bounds(), (Bounds { 30, 40, 800, 600 }));

    desktop->set_screen_recording_granted(false);
    EXPECT_EQ(adapter.window_bounds(), (Bounds { -1200, 80, 900, 700 }));
    desktop->set_window_bounds(14, { 30, 40, 900, 700 });
    EXPECT_EQ(adapter.window_bounds(), (Bounds { -1200, 80, 900, 700 }));

    desktop->terminate_application(4101);
    EXPECT_FALSE(adapter.is_running());
    EXPECT_EQ(adapter.window_bounds(), std::nullopt);
}

TEST(WindowBounds, WindowsThatCannotBeTheMainWindowGiveNothing)
{
    SceneBuilder()
        .app("Other", std::nullopt, 1)
        .window(1, "企业微信", { 0, 0, 2000, 2000 })
        .app("企业微信", "com.tencent.WeWorkMac", 4101)
        .window(10, "企业微信", { 0, 0, 1200, 900 }, 3)
        .window(11, "企业微信", { 0, 0, 1000, 900 }, std::nullopt)
        .window(12, "企业微信", { 0, 0, 0, 900 })
        .window(13, "企业微信", { 0, 0, 900, -700 })
        .install();
    EXPECT_EQ(ChatProgramAdapter(served_profile(WECHAT_WORK_ID)).window_bounds(), std::nullopt);
}

TEST(Registry, TheUsersProfilesLieOverTheServedClients)
{
    const quillet::testing::TempHome home;
    home.write("client_profiles.json", R"({"programs": [
        {"id": "kaiwo", "name": "凯沃测试版", "process_names": ["凯沃"]},
        {"id": "hexchat", "name": "HexChat", "process_names": ["hexchat"]}]})");
    SceneBuilder().install();
    std::vector<std::string> labels;
    for (const DiscoveredClient& client : discover_clients(std::vector<ApplicationInfo> {}))
        labels.push_back(client.client_id + " " + client.menu_label());
    EXPECT_EQ(labels,
        (std::vector<std::string> { "wechat_work 企业微信 · 未安装", "wechat 微信 · 未安装",
            "kaiwo 凯沃测试版 · 未安装", "hexchat HexChat · 未安装" }));
}

TEST(Adapter, ProvidersReplaceThePlatformLookups)
{
    const auto desktop = wework_windows().install();
    ChatProgramAdapter adapter { served_profile(WECHAT_WORK_ID) };
    adapter.set_runtime_app_provider([] {
        return platform::RunningApplication { "Other", std::nullopt, 1 };
    });
    EXPECT_EQ(adapter.window_bounds(), (Bounds { 0, 0, 2000, 2000 }));
    adapter.set_window_bounds_provider([] { return Bounds { 1, 2, 3, 4 }; });
    EXPECT_EQ(adapter.window_bounds(), (Bounds { 1, 2, 3, 4 }));

    EXPECT_TRUE(adapter.activate());
    EXPECT_EQ(desktop->frontmost_pid(), 1);
    EXPECT_DOUBLE_EQ(desktop->clock(), 0.1);
    adapter.set_runtime_app_provider([] { return std::nullopt; });
    EXPECT_FALSE(adapter.is_running());
    EXPECT_FALSE(adapter.activate());
}

}  // namespace
}  // namespace quillet::im
