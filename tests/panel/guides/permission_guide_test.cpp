#include "panel/guides/permission_guide.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "panel/guides/permission_checks.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;

class PermissionGuideTest : public PanelAppFixture {
protected:
    // With grant_when_opened the scene grants a permission once its settings page is opened, so a
    // test can click a card and wait for the tick without changing the desktop itself.
    void start_with(bool accessibility, bool screen_recording, bool grant_when_opened = false)
    {
        start(wechat_work_scene()
                  .permissions(accessibility, screen_recording)
                  .set("/permissions/grant_when_settings_opened", grant_when_opened));
        settle_status();
    }

    PermissionGuideWindow* open() const
    {
        app->permission_guide().show_permission_guide();
        return app->permission_guide().window();
    }

    // The mark, button and footer texts of the open guide.
    struct Card {
        QString mark;
        QString button;
        bool enabled;
    };
    // Looks everything up anew on each call, so it can be polled inside a wait. The guide must be
    // open, and the mark and button of one index belong together only as long as both lists follow
    // the order of the cards.
    Card card(int index) const
    {
        auto* window = app->permission_guide().window();
        const auto marks = window->findChildren<QLabel*>(QStringLiteral("permission_mark"));
        const auto buttons = window->findChildren<QPushButton*>(QStringLiteral("permission_button"));
        return { marks.at(index)->text(), buttons.at(index)->text(), buttons.at(index)->isEnabled() };
    }
    QPushButton* footer() const
    {
        return app->permission_guide().window()->findChild<QPushButton*>(QStringLiteral("permission_footer"));
    }
    QPushButton* card_button(int index) const
    {
        return app->permission_guide()
            .window()
            ->findChildren<QPushButton*>(QStringLiteral("permission_button"))
            .at(index);
    }
};

TEST_F(PermissionGuideTest, OneGuideOpensModalOverThePanelWithBothPermissionsMissing)
{
    start_with(false, false);
    PermissionGuideWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(open(), window);
    EXPECT_EQ(app->window()->findChildren<PermissionGuideWindow*>().size(), 1);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("权限引导"));
    // Centred over the panel's content area (420 × 700), halves rounded down.
    const QPoint panel = app->window()->geometry().topLeft();
    // (420 - 480) / 2 = -30 across and (700 - 360) / 2 = 170 down: the guide is wider than the
    // panel and sticks out on both sides.
    EXPECT_EQ(window->geometry(), QRect(panel.x() - 30, panel.y() + 170, 480, 360));
    const auto titles = window->findChildren<QLabel*>(QStringLiteral("permission_title"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->text(), QStringLiteral("辅助功能"));
    EXPECT_EQ(titles[1]->text(), QStringLiteral("屏幕录制（可选）"));
    for (int i : { 0, 1 }) {
        SCOPED_TRACE(i);
        EXPECT_EQ(card(i).mark, QStringLiteral("○"));
        EXPECT_EQ(card(i).button, QStringLiteral("去开启"));
        EXPECT_TRUE(card(i).enabled);
    }
    EXPECT_EQ(footer()->text(), QStringLiteral("完成"));
    EXPECT_TRUE(app->permission_guide().polling());
}

TEST_F(PermissionGuideTest, AccessibilityGrantedInSettingsIsTickedOffByTheRefreshAndClearsTheStatusLine)
{
    start_with(false, false);
    // The error has to be there first, or the wait for its absence at the end would prove nothing.
    ASSERT_NE(app->notices().current_inline_error(), nullptr);
    open();

    // The test does not tell the guide about this grant, so the tick has to come from its polling.
    desktop->set_accessibility_trusted(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card(0).mark == QStringLiteral("✓"); }));
    EXPECT_EQ(card(0).button, QStringLiteral("已开启"));
    EXPECT_FALSE(card(0).enabled);
    EXPECT_EQ(card(1).button, QStringLiteral("去开启"));
    // Accessibility alone turns the footer to its ready text; the optional screen recording is
    // still missing here.
    EXPECT_EQ(footer()->text(), QStringLiteral("开始使用 ✓"));
    // The refresh re-checked the status line, whose permission error is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->notices().current_inline_error() == nullptr; }));
    EXPECT_EQ(app->status().status_text(), QStringLiteral("企业微信已连接"));
}

TEST_F(PermissionGuideTest, ScreenRecordingIsRequestedBeforeItsPageOpens)
{
    start_with(true, false, true);
    open();
    // Drops what start-up and opening the guide recorded, so the exact entry count below covers
    // the click alone.
    desktop->clear_journal();

    card_button(1)->click();
    // The grant follows the opening of the page, so once the tick shows, both journal entries have
    // been written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card(1).mark == QStringLiteral("✓"); }));
    const auto journal = desktop->journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].kind, "request_screen_capture");
    EXPECT_EQ(journal[1].kind, "open");
    EXPECT_EQ(journal[1].detail["link"], std::string(PREF_SCREEN_CAPTURE));
}

TEST_F(PermissionGuideTest, AccessibilityOpensItsOwnPageWithoutARequest)
{
    start_with(false, true);
    open();
    desktop->clear_journal();

    card_button(0)->click();
    // Accessibility stays missing in this scene, so there is no tick to wait for.
    settle_status();
    const auto journal = desktop->journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, "open");
    EXPECT_EQ(journal[0].detail["link"], std::string(PREF_ACCESSIBILITY));
}

TEST_F(PermissionGuideTest, ASystemWithoutThePreflightCountsScreenRecordingAsGranted)
{
    // The scene denies screen recording, yet without the preflight the card has to show it as
    // granted.
    start(wechat_work_scene().permissions(true, false).set("/permissions/screen_capture_preflight", false));
    open();
    EXPECT_EQ(card(1).mark, QStringLiteral("✓"));
    EXPECT_EQ(card(1).button, QStringLiteral("已开启"));
}

TEST_F(PermissionGuideTest, EveryWayOfClosingStopsTheRefresh)
{
    start_with(true, true);
    const struct {
        const char* name;
        std::function<void(PermissionGuideWindow*)> close;
    } ways[] = {
        { "footer",
            [](PermissionGuideWindow* w) {
                w->findChild<QPushButton*>(QStringLiteral("permission_footer"))->click();
            } },
        { "✕",
            [](PermissionGuideWindow* w) {
                w->findChild<QPushButton*>(QStringLiteral("dialog_close"))->click();
            } },
        { "window close", [](PermissionGuideWindow* w) { w->close(); } },
    };
    // All ways run on one panel, so each pass after the first also shows that the guide opens
    // again after the previous close.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        PermissionGuideWindow* window = open();
        ASSERT_TRUE(app->permission_guide().polling());
        way.close(window);
        // Asked of the app, not of the old window pointer, and before any settling: closing has to
        // take effect at once.
        EXPECT_EQ(app->permission_guide().window(), nullptr);
        EXPECT_FALSE(app->permission_guide().polling());
        settle_status();
    }
}

}  // namespace
}  // namespace quillet::panel
