// The self-check on the panel: the passive check of the target after start and after a change of
// target, which speaks up only about what needs the agent and never activates a client, and the
// manual diagnosis with its alerts.
#include "panel/guides/self_check.h"

#include <algorithm>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check_report.h"
#include "panel/look/palette.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/menu_frame.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/modal.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;

// An upper bound only: the waits return as soon as their condition holds.
constexpr int WAIT_MS = 10000;

const QString WW_HEALTHY
    = QStringLiteral("企业微信：输入框 AXTextArea @depth=7（上限 10）；消息节点 AXTable 命中");
const QString OTHERS_NOT_RUNNING = QStringLiteral("· 微信：未运行\n· 凯沃：未运行");

std::size_t activations(const platform::SimulatedDesktop& desktop)
{
    const auto journal = desktop.journal();
    return std::count_if(
        journal.begin(), journal.end(), [](const auto& entry) { return entry.kind == "activate"; });
}

// WeChat alone, running with its window minimised.
SceneBuilder wechat_minimised()
{
    SceneBuilder scene;
    // The window exists but is off screen, which the check reports as no window found.
    scene.app("微信", "com.tencent.xinWeChat", 300)
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 })
        .set("@/windows/0/on_screen", false);
    return scene;
}

class SelfCheckTest : public PanelAppFixture {
protected:
    // WeChat Work whose chat input sits one level deeper than its probe allows.
    static SceneBuilder wechat_work_changed()
    {
        // Ten levels below the window put the text area at depth 11, counting the window as 0,
        // just past the limit of 10. The table sits under five levels and is still found, so only
        // the input half of the probe fails.
        return wechat_work_scene().window_tree(SceneBuilder::node("AXWindow",
            { SceneBuilder::nest(10, SceneBuilder::node("AXTextArea")),
                SceneBuilder::nest(5, SceneBuilder::node("AXTable")) }));
    }

    // Starts the panel and waits for the passive check that the start-up schedules.
    void start_and_check(const SceneBuilder& scene)
    {
        start(scene);
        // This waits for the step to be listed as run. Its effect on the status line may come
        // later, so tests that expect a warning poll for it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return app->ran_startup_steps().contains(QStringLiteral("self_check")); }, WAIT_MS));
        settle_status();
    }

    // Runs the diagnosis with its alert answered, and returns the alert.
    AnsweredDialog diagnose()
    {
        queue_dialog_answer({});
        app->self_check().run_self_check_async();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app->self_check().running(); }, WAIT_MS));
        const std::vector<AnsweredDialog> answered = answered_dialogs();
        EXPECT_EQ(answered.size(), 1u);
        return answered.empty() ? AnsweredDialog {} : answered.back();
    }

    QString dot() const { return app->header().status_dot()->property("dot_colour").toString(); }
    // Waits for the status line to read `text`. QTRY_COMPARE would not do: its failure returns from
    // the test without failing it.
    bool shows_status(const QString& text) const
    {
        return QTest::qWaitFor([&] { return app->status().status_text() == text; }, WAIT_MS);
    }
    bool guide_open() const { return app->permission_guide().window() != nullptr; }
};

// A program of the user's profiles, clicked into and read by recognition, its window at `frame`.
SceneBuilder chatter(platform::RectF frame)
{
    SceneBuilder scene;
    scene.app("chatter", "org.chatter", 700).window(7001, "chatter", frame);
    return scene;
}

TEST_F(SelfCheckTest, ThePassiveCheckSpeaksOnlyAboutWhatNeedsTheAgent)
{
    home.write("client_profiles.json",
        R"({"programs": [{"id": "chatter", "name": "Chatter", "process_names": ["chatter"]}]})");
    SceneBuilder needs_front = wechat_work_scene().set("@/ax_windows_need_front", true);
    const struct {
        const char* name;
        SceneBuilder scene;
        QString status;  // the status line after the check
        bool warned;
        bool guide;
    } cases[] = {
        { "healthy", wechat_work_scene(), QStringLiteral("企业微信已连接"), false, false },
        // Structure faults need the diagnosis' activation; the passive check keeps quiet.
        { "structure changed", wechat_work_changed(), QStringLiteral("企业微信已连接"), false, false },
        // An accessibility client in the back often shows no window.
        { "accessibility client without a window", needs_front, QStringLiteral("企业微信已连接"), false,
            false },
        { "accessibility missing", wechat_work_scene().permissions(false, true),
            QStringLiteral("企业微信·需授予辅助功能权限"), true, true },
        { "capture client without a window", wechat_minimised(), QStringLiteral("微信·未检测到窗口"), true,
            false },
        // A profiled program is judged by its own strategies and its own window.
        { "profiled program with its window", chatter({ 300, 100, 900, 700 }),
            QStringLiteral("Chatter已连接"), false, false },
        { "profiled program without a window", chatter({ 300, 100, 0, 0 }),
            QStringLiteral("Chatter·未检测到窗口"), true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_and_check(c.scene);
        if (c.warned) {
            EXPECT_TRUE(shows_status(c.status)) << app->status().status_text().toStdString();
            EXPECT_EQ(dot(), QStringLiteral("#8F959E"));
        } else {
            EXPECT_EQ(app->status().status_text(), c.status);
            EXPECT_NE(dot(), QStringLiteral("#8F959E"));
        }
        if (c.guide) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return guide_open(); }, WAIT_MS));
        } else {
            QTest::qWait(2 * GUIDE_AFTER_SELF_CHECK_MS);
            EXPECT_FALSE(guide_open());
        }
        EXPECT_EQ(activations(*desktop), 0u);
        TearDown();
    }
}

TEST_F(SelfCheckTest, AChangeOfTargetIsCheckedPassivelyToo)
{
    SceneBuilder scene = wechat_work_scene();
    scene.app("微信", "com.tencent.xinWeChat", 300)
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 })
        .set("@/windows/0/on_screen", false);
    start_and_check(scene);
    ASSERT_EQ(app->status().status_text(), QStringLiteral("企业微信已连接"));

    app->on_target_change(QStringLiteral("微信 · 已连接"));
    EXPECT_TRUE(shows_status(QStringLiteral("微信·未检测到窗口")))
        << app->status().status_text().toStdString();
    EXPECT_EQ(activations(*desktop), 0u);
}

TEST_F(SelfCheckTest, TheDiagnosisFromTheMenuRunsOnceAtATimeAndReportsEveryClient)
{
    start(wechat_work_scene());
    settle_status();
    queue_dialog_answer({});
    queue_dialog_answer({});
    QPushButton* menu_btn = app->header().menu_btn();
    menu_btn->click();
    auto* menu = app->window()->findChild<MenuFrame*>(QStringLiteral("popup_menu"));
    ASSERT_NE(menu, nullptr);
    QWidget* row = nullptr;
    for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
        if (label->text() == QStringLiteral("诊断连接…"))
            row = label->parentWidget();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);

    ASSERT_TRUE(app->self_check().running());
    EXPECT_FALSE(menu_btn->isEnabled());
    app->self_check().run_self_check_async();  // ignored while the first one runs

    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->self_check().running(); }, WAIT_MS));
    EXPECT_TRUE(menu_btn->isEnabled());
    settle_status();
    const std::vector<AnsweredDialog> answered = answered_dialogs();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].title, QStringLiteral("连接诊断结果"));
    EXPECT_EQ(
        answered[0].message, QStringLiteral("全部正常：\n\n✓ ") + WW_HEALTHY + u'\n' + OTHERS_NOT_RUNNING);
    // Unlike the passive check, the diagnosis brings the running client to the front.
    EXPECT_EQ(activations(*desktop), 1u);
}

TEST_F(SelfCheckTest, ProblemsTurnTheDiagnosisIntoAWarning)
{
    const QString head = QStringLiteral("诊断发现问题（客户端可能已更新）：\n\n");
    const QString tail = QStringLiteral("\n\n若发送/读取功能持续失效，请尝试重启应用或联系开发者。");
    const struct {
        const char* name;
        SceneBuilder scene;
        // The cases differ only in this line; heading, remaining clients and closing advice are
        // the same.
        QString first_line;
    } cases[] = {
        { "structure changed", wechat_work_changed(),
            QStringLiteral("△ 企业微信：未找到输入框（AXTextArea，window 根 depth≤10），客户端 AX "
                           "结构可能已变化；消息节点 AXTable 命中") },
        { "accessibility missing", wechat_work_scene().permissions(false, true),
            QStringLiteral("🔒 企业微信：辅助功能权限未授予（系统设置 → 隐私与安全性 → 辅助功能）") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.scene);
        settle_status();
        const AnsweredDialog alert = diagnose();
        EXPECT_EQ(alert.title, QStringLiteral("提示"));
        EXPECT_EQ(alert.message, head + c.first_line + u'\n' + OTHERS_NOT_RUNNING + tail);
        EXPECT_TRUE(app->header().menu_btn()->isEnabled());
        TearDown();
    }
}

TEST_F(SelfCheckTest, ADiagnosisThatFailsAsAWholeSaysSoAndFreesTheMenu)
{
    start(wechat_work_scene());
    settle_status();
    queue_dialog_answer({});
    // The completion is called directly below, without a run that would have disabled the button.
    // Disabling it here keeps the last check from passing on its own.
    app->header().menu_btn()->setEnabled(false);
    // An empty result list alone would be reported as all fine, so the error text has to take
    // precedence over it.
    app->self_check().self_check_done({}, QStringLiteral("线程启动失败"));
    ASSERT_EQ(answered_dialogs().size(), 1u);
    EXPECT_EQ(answered_dialogs()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(answered_dialogs()[0].message, QStringLiteral("自检执行失败：线程启动失败"));
    EXPECT_TRUE(app->header().menu_btn()->isEnabled());
}

TEST_F(SelfCheckTest, TheDiagnosisAlertGrowsToShowEveryLine)
{
    start(wechat_work_changed());
    settle_status();
    QRect message_box;
    QRect dialog_box;
    int message_needs = 0;
    quillet::testing::when_modal_shown([&](QDialog* dialog) {
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("dialog_message"));
        message_box = QRect(message->mapTo(dialog, QPoint(0, 0)), message->size());
        message_needs = message->heightForWidth(message->width());
        dialog_box = dialog->rect();
        dialog->accept();
    });
    app->self_check().run_self_check_async();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !app->self_check().running() && !dialog_box.isNull(); }, WAIT_MS));
    EXPECT_EQ(dialog_box.width(), 380);
    EXPECT_GT(dialog_box.height(), 160);
    EXPECT_GE(message_box.height(), message_needs);
    EXPECT_TRUE(dialog_box.contains(message_box));
}

TEST(DiagnosisReport, EveryStatusHasItsMarkAndAnEmptyListIsAllFine)
{
    // An unknown status is treated like not_running: neutral mark, no problem.
    const struct {
        const char* status;
        QString mark;
        bool problem;
    } cases[] = {
        { "ok", QStringLiteral("✓"), false },
        { "degraded", QStringLiteral("△"), true },
        { "no_window", QStringLiteral("△"), true },
        { "no_permission", QStringLiteral("🔒"), true },
        { "not_running", QStringLiteral("·"), false },
        { "skipped", QStringLiteral("·"), false },
        { "unheard_of", QStringLiteral("·"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // One client at a time, so the problem flag depends on this status alone.
        const DiagnosisReport report = diagnosis_report({ { "kaiwo", "凯沃", c.status, "说明" } });
        EXPECT_EQ(report.problem, c.problem);
        EXPECT_TRUE(report.message.contains(c.mark + QStringLiteral(" 凯沃：说明")));
    }
    const DiagnosisReport none = diagnosis_report({});
    EXPECT_FALSE(none.problem);
    EXPECT_EQ(none.message, QStringLiteral("全部正常：\n\n没有可检查的客户端。"));
}

}  // namespace
}  // namespace quillet::panel
