#include "panel/shell/status/client_status.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "im_clients/chat_program_adapter.h"
#include "im_clients/registry.h"
#include "panel/draft/draft_view.h"
#include "panel/guides/permission_checks.h"
#include "panel/guides/permission_guide.h"
#include "panel/look/palette.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/status/status_rules.h"
#include "panel/support/panel_app_fixture.h"
#include "panel/window/snapping.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;

// Takes the name from the registered adapter, so the expected texts match the real clients.
// Leaving the adapter out gives a client that is known but has none, the state the table calls not
// verified. An id that is not registered gives an empty client.
im::DiscoveredClient client_of(const std::string& id, bool installed, bool running, bool with_adapter = true)
{
    for (const auto& adapter : im::create_adapters()) {
        if (adapter->client_id() == id)
            return { id, adapter->display_name(), installed, running, with_adapter ? adapter : nullptr, {} };
    }
    return {};
}

im::DiscoveredClient profiled(const std::string& id)
{
    for (const im::ChatProgramProfile& profile : im::default_client_profiles()) {
        if (profile.id == id)
            return { id, profile.name, true, true, std::make_shared<im::ChatProgramAdapter>(profile), {} };
    }
    return {};
}

TEST(StatusRules, FirstMatchingRuleWinsWithPermissionsFirst)
{
    using im::Reach;
    const auto work = client_of("wechat_work", true, true);
    const auto wechat = client_of("wechat", true, true);
    const auto hexchat = profiled("hexchat");
    const struct {
        const char* name;
        std::optional<im::DiscoveredClient> client;
        Reach reach;
        bool seen, ax, screen;
        QLatin1StringView dot;
        QString text;
        StatusProblem problem;
        bool window_manager = true;
    } cases[] = {
        // Nothing can be found without a window manager: that comes before any permission.
        { "no window manager", hexchat, Reach::NotRunning, true, false, true, DOT_ERR,
            QString::fromUtf8(NO_WINDOW_MANAGER), StatusProblem::window_manager, false },
        { "no window manager, no target", std::nullopt, Reach::NotRunning, false, true, true, DOT_ERR,
            QString::fromUtf8(NO_WINDOW_MANAGER), StatusProblem::window_manager, false },
        { "no target, no accessibility", std::nullopt, Reach::NotRunning, false, false, true, DOT_ERR,
            QStringLiteral("需要辅助功能权限"), StatusProblem::accessibility },
        { "no target", std::nullopt, Reach::NotRunning, false, true, false, DOT_ERR,
            QStringLiteral("未选择接管对象"), StatusProblem::none },
        { "accessibility client without accessibility", work, Reach::Running, true, false, true, DOT_ERR,
            QStringLiteral("需要辅助功能权限"), StatusProblem::accessibility },
        { "capture client ignores accessibility", wechat, Reach::Running, true, false, true, DOT_OK,
            QStringLiteral("微信已连接"), StatusProblem::none },
        // Clicked and read by recognition, HexChat works without an accessibility bus; Gajim's
        // input is found through it.
        { "profiled click client ignores accessibility", hexchat, Reach::Reached, true, false, true, DOT_OK,
            QStringLiteral("HexChat已连接"), StatusProblem::none },
        { "profiled accessibility client without accessibility", profiled("gajim"), Reach::Reached, true,
            false, true, DOT_ERR, QStringLiteral("需要辅助功能权限"), StatusProblem::accessibility },
        { "capture client without screen recording", wechat, Reach::Running, true, true, false, DOT_ERR,
            QStringLiteral("需要屏幕录制权限"), StatusProblem::screen_recording },
        { "running and verified", work, Reach::Running, true, true, false, DOT_OK,
            QStringLiteral("企业微信已连接"), StatusProblem::none },
        { "running, not verified", client_of("kaiwo", true, true, false), Reach::Running, true, true, true,
            DOT_WAIT, QStringLiteral("凯沃待验证"), StatusProblem::none },
        { "profiled, window and input found", hexchat, Reach::Reached, true, true, true, DOT_OK,
            QStringLiteral("HexChat已连接"), StatusProblem::none },
        { "hung", hexchat, Reach::NotResponding, true, true, true, DOT_ERR, QStringLiteral("HexChat没有响应"),
            StatusProblem::none },
        { "hung served client", work, Reach::NotResponding, true, true, true, DOT_ERR,
            QStringLiteral("企业微信没有响应"), StatusProblem::none },
        { "no window", hexchat, Reach::NoWindow, true, true, true, DOT_WAIT,
            QStringLiteral("HexChat未检测到窗口"), StatusProblem::none },
        { "no input", profiled("gajim"), Reach::NoInput, true, true, true, DOT_WAIT,
            QStringLiteral("Gajim未找到输入框"), StatusProblem::none },
        { "profiled program gone", hexchat, Reach::NotRunning, true, true, true, DOT_ERR,
            QStringLiteral("HexChat已退出"), StatusProblem::none },
        { "profiled program never seen", hexchat, Reach::NotRunning, false, true, true, DOT_ERR,
            QStringLiteral("HexChat未运行"), StatusProblem::none },
        { "served client closed", work, Reach::NotRunning, true, true, true, DOT_ERR,
            QStringLiteral("企业微信未运行"), StatusProblem::none },
        { "installed, not running", client_of("kaiwo", true, false), Reach::NotRunning, false, true, true,
            DOT_ERR, QStringLiteral("凯沃未运行"), StatusProblem::none },
        { "not installed", client_of("kaiwo", false, false), Reach::NotRunning, false, true, true, DOT_ERR,
            QStringLiteral("凯沃未安装"), StatusProblem::none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusDisplay display
            = decide_status(c.client, { c.reach, c.seen, c.ax, c.screen, c.window_manager });
        EXPECT_EQ(display.dot, c.dot);
        EXPECT_EQ(display.text, c.text);
        EXPECT_EQ(display.problem, c.problem);
    }
}

class ClientStatusTest : public PanelAppFixture {
protected:
    // Both WeChat Work and 凯沃 are running here, so a test can switch between two connected
    // targets. The 凯沃 window starts at x 260 with a width of 1000, which puts its right edge at
    // 1260, the position the snapping test expects.
    static SceneBuilder two_clients()
    {
        return wechat_work_scene()
            .installed("/Applications", { "企业微信.app", "凯沃.app", "WeChat.app" })
            .app("凯沃", "cn.wovin.pc", 910)
            .client("kaiwo")
            .window(9101, "凯沃", { 260, 120, 1000, 720 })
            .chat("李四");
    }

    QString dot() const { return app->status().dot_colour(); }
    QString text() const { return app->status().status_text(); }
    QComboBox* selector() const { return app->header().client_selector(); }
    QString summary_text() const
    {
        return app->window()->findChild<QPushButton*>(QStringLiteral("context_summary"))->text();
    }
    QStringList entries() const
    {
        QStringList list;
        for (int i = 0; i < selector()->count(); ++i)
            list.append(selector()->itemText(i));
        return list;
    }
    // Null when no retry button is showing, so callers have to check before they click.
    QPushButton* retry() const
    {
        return qobject_cast<QPushButton*>(visible(QStringLiteral("inline_error_retry")));
    }
    // An empty string means that no inline error is visible.
    QString inline_message() const
    {
        auto* label = qobject_cast<QLabel*>(visible(QStringLiteral("inline_error_message")));
        return label ? label->text() : QString();
    }
};

TEST_F(ClientStatusTest, StartsCheckingAndShowsTheConnectedTarget)
{
    start(wechat_work_scene());
    // Read before settle_status: the selector's labels are complete as soon as the panel has
    // started, while the dot and the text wait for the check.
    EXPECT_EQ(entries(),
        QStringList({ QStringLiteral("企业微信 · 已连接"), QStringLiteral("微信 · 未安装"),
            QStringLiteral("凯沃 · 未安装") }));
    EXPECT_EQ(selector()->currentText(), QStringLiteral("企业微信 · 已连接"));

    settle_status();
    EXPECT_EQ(dot(), DOT_OK);
    EXPECT_EQ(text(), QStringLiteral("企业微信已连接"));
}

TEST_F(ClientStatusTest, AMissingAccessibilityPermissionComesFirstAndClearsOnceGranted)
{
    start(wechat_work_scene().permissions(false, true));
    settle_status();
    EXPECT_EQ(dot(), DOT_ERR);
    EXPECT_EQ(text(), QStringLiteral("需要辅助功能权限"));
    EXPECT_EQ(inline_message(), QStringLiteral("✕ 需要辅助功能权限"));
    ASSERT_NE(retry(), nullptr);
    EXPECT_EQ(retry()->text(), QStringLiteral("去开启"));

    retry()->click();
    ASSERT_NE(app->permission_guide().window(), nullptr);
    app->permission_guide().window()->reject();

    desktop->set_accessibility_trusted(true);
    app->status().check_status();
    settle_status();
    EXPECT_EQ(inline_message(), QString());
    EXPECT_EQ(dot(), DOT_OK);
    EXPECT_EQ(text(), QStringLiteral("企业微信已连接"));
}

TEST_F(ClientStatusTest, WechatNeedsScreenRecordingButNotAccessibility)
{
    start(SceneBuilder()
              .permissions(false, false)
              .installed("/Applications", { "WeChat.app" })
              .app("微信", "com.tencent.xinWeChat", 300)
              .client("wechat")
              .window(3001, "微信", { 500, 200, 900, 700 }));
    ASSERT_EQ(app->status().current_client()->client_id, "wechat");
    settle_status();
    EXPECT_EQ(dot(), DOT_ERR);
    EXPECT_EQ(text(), QStringLiteral("需要屏幕录制权限"));
    EXPECT_EQ(inline_message(), QStringLiteral("✕ 需要屏幕录制权限（微信消息读取需要）"));

    retry()->click();
    settle_status();
    const auto journal = desktop->journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().kind, "open");
    EXPECT_EQ(journal.back().detail["link"], std::string(PREF_SCREEN_CAPTURE));

    desktop->set_screen_recording_granted(true);
    app->status().check_status();
    settle_status();
    EXPECT_EQ(text(), QStringLiteral("微信已连接"));
}

TEST_F(ClientStatusTest, WithNoClientInstalledTheTargetIsWechatWorkNotInstalled)
{
    start(SceneBuilder());
    settle_status();
    EXPECT_EQ(app->status().current_client()->client_id, "wechat_work");
    EXPECT_EQ(dot(), DOT_ERR);
    EXPECT_EQ(text(), QStringLiteral("企业微信未安装"));
}

TEST_F(ClientStatusTest, AClosedTargetIsNotRunningWhileTheSelectorKeepsItsLabelUntilARefresh)
{
    start(wechat_work_scene());
    settle_status();
    desktop->terminate_application(4101);

    app->status().check_status();
    settle_status();
    EXPECT_EQ(dot(), DOT_ERR);
    EXPECT_EQ(text(), QStringLiteral("企业微信未运行"));
    EXPECT_EQ(selector()->currentText(), QStringLiteral("企业微信 · 已连接"));

    app->status().refresh_targets_and_status();
    settle_status();
    EXPECT_EQ(selector()->currentText(), QStringLiteral("企业微信 · 未运行"));
    EXPECT_EQ(app->status().current_client()->client_id, "wechat_work");
}

TEST_F(ClientStatusTest, APressOnTheDotShowsTheStatusText)
{
    start(wechat_work_scene());
    settle_status();

    app->header().status_dot()->click();
    auto* toast = qobject_cast<QLabel*>(visible(QStringLiteral("toast")));
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->text().contains(QStringLiteral("企业微信已连接")));
}

TEST_F(ClientStatusTest, ChangingTheTargetClearsTheDraftAndChecksTheNewTarget)
{
    start(two_clients());
    settle_status();
    app->draft_view().ai_set_reply(QStringLiteral("给张三的草稿"));
    ASSERT_TRUE(app->snapping().filter().last());

    Q_EMIT selector()->textActivated(QStringLiteral("凯沃 · 已连接"));  // as a choice in its list
    EXPECT_EQ(app->status().current_client()->client_id, "kaiwo");
    EXPECT_EQ(app->draft_view().draft_box()->toPlainText(), QString());
    EXPECT_FALSE(app->snapping().filter().last());

    settle_status();
    EXPECT_EQ(text(), QStringLiteral("凯沃已连接"));
    app->snapping().poll_snap();
    EXPECT_EQ(app->window()->pos(), QPoint(1260, 120));
}

// A choice that leaves the target as it was changes nothing: the draft, its undo history, the
// snap filter's reading and the context summary all stay.
TEST_F(ClientStatusTest, ChoicesThatKeepTheTargetChangeNothing)
{
    start(two_clients());
    settle_status();
    DraftView& view = app->draft_view();
    auto* primary = app->window()->findChild<QPushButton*>(QStringLiteral("primary_button"));
    view.ai_set_reply(QStringLiteral("上一版"));
    view.ai_read_and_generate();  // puts 上一版 on the undo history, whatever the AI answers
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return primary->text() == QStringLiteral("读取并生成")
                || primary->text() == QStringLiteral("发送");
        },
        20000));
    view.ai_set_reply(QStringLiteral("草稿"));
    ASSERT_EQ(view.draft_history().size(), 1);
    ASSERT_TRUE(app->snapping().filter().last());
    const QString summary = summary_text();

    for (const QString& label :
        { QStringLiteral("无可用对象"), QStringLiteral("检测中"), selector()->currentText() }) {
        SCOPED_TRACE(label.toStdString());
        Q_EMIT selector()->textActivated(label);
        EXPECT_EQ(app->status().current_client()->client_id, "wechat_work");
        EXPECT_EQ(view.draft_box()->toPlainText(), QStringLiteral("草稿"));
        EXPECT_EQ(view.draft_history().size(), 1);
        EXPECT_TRUE(app->snapping().filter().last());
        EXPECT_EQ(summary_text(), summary);
    }
}

// A program driven by a profile of the user's is connected once its window is found, and the
// status line then follows it: window gone, hung, killed.
TEST_F(ClientStatusTest, AProfiledProgramIsFollowedFromConnectedToGone)
{
    home.write("client_profiles.json",
        R"({"programs": [{"id": "chatter", "name": "Chatter", "process_names": ["chatter"]}]})");
    start(SceneBuilder().app("chatter", "org.chatter", 700).window(7001, "chatter", { 300, 100, 900, 700 }));
    ASSERT_EQ(app->status().current_client()->client_id, "chatter");
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Chatter · 待验证"));
    settle_status();
    EXPECT_EQ(dot(), DOT_OK);
    EXPECT_EQ(text(), QStringLiteral("Chatter已连接"));
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Chatter · 已连接"));

    const struct {
        const char* name;
        std::function<void()> change;
        QLatin1StringView dot;
        QString text;
    } steps[] = {
        { "window hidden", [this] { desktop->set_window_on_screen(7001, false); }, DOT_WAIT,
            QStringLiteral("Chatter未检测到窗口") },
        { "window back", [this] { desktop->set_window_on_screen(7001, true); }, DOT_OK,
            QStringLiteral("Chatter已连接") },
        { "hung",
            [this] {
                desktop->play_fault({ platform::DesktopFault::Kind::Hang, 700 });
            },
            DOT_ERR, QStringLiteral("Chatter没有响应") },
        { "killed", [this] { desktop->terminate_application(700); }, DOT_ERR,
            QStringLiteral("Chatter已退出") },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        app->status().check_status();
        settle_status();
        EXPECT_EQ(dot(), step.dot);
        EXPECT_EQ(text(), step.text);
    }
    EXPECT_EQ(inline_message(), QString());
}

// On a desktop without a window manager every program looks absent; the panel names the cause
// in the status line and the bar, and both clear once a manager runs.
TEST_F(ClientStatusTest, ADesktopWithoutAWindowManagerIsNamedAsTheCause)
{
    start(wechat_work_scene());
    settle_status();
    desktop->set_window_manager(false);
    app->status().check_status();
    settle_status();
    EXPECT_EQ(dot(), DOT_ERR);
    EXPECT_EQ(text(), QString::fromUtf8(NO_WINDOW_MANAGER));
    EXPECT_EQ(inline_message(), QStringLiteral("✕ ") + QString::fromUtf8(NO_WINDOW_MANAGER));
    EXPECT_EQ(retry(), nullptr);

    desktop->set_window_manager(true);
    app->status().check_status();
    settle_status();
    EXPECT_EQ(inline_message(), QString());
    EXPECT_EQ(text(), QStringLiteral("企业微信已连接"));
}

}  // namespace
}  // namespace quillet::panel
