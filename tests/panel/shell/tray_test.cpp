/*
 * Checks the tray menu, its icon and the autostart setting against a whole application. SetUp()
 * only redirects XDG_CONFIG_HOME into the temporary home; a test calls begin() itself, so it can
 * store settings before the panel reads them. The tray follows the panel's status, visibility and
 * autostart state, and the tests change these from either side and compare. Most of them use the
 * application's own tray, which has no icon on the offscreen platform, so the last test builds a
 * Tray with one.
 */
#include "panel/shell/desktop/tray.h"

#include <filesystem>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include "common/config.h"
#include "panel/draft/draft_view.h"
#include "panel/notices/menu_frame.h"
#include "panel/shell/desktop/autostart.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

namespace fs = std::filesystem;
using quillet::testing::PanelAppFixture;

class TrayTest : public PanelAppFixture {
protected:
    // Autostart entries must land in the temporary home and not in the user's configuration, so
    // the variable changes before any application starts.
    void SetUp() override
    {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing; TearDown() uses the difference to restore either state.
        previous_xdg_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.root() / "xdg-config").string()));
    }
    void begin()
    {
        start(wechat_work_scene());
        settle_status();
    }
    void TearDown() override
    {
        // The base class goes first, so the variable still points into the temporary home while
        // the fixture cleans up.
        PanelAppFixture::TearDown();
        previous_xdg_.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", previous_xdg_);
    }

    fs::path entry() const { return home.root() / "xdg-config" / "autostart" / "quillet.desktop"; }
    QMenu* menu() const { return app->tray().menu(); }

    // The entries' texts, separators as "—".
    QStringList entries() const
    {
        QStringList texts;
        for (QAction* action : menu()->actions())
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }

    // A missing entry is recorded as a failure and returned as null; an ASSERT cannot be used in a
    // function that returns a value.
    QAction* entry_named(const QString& text) const
    {
        for (QAction* action : menu()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

private:
    QByteArray previous_xdg_;
};

TEST_F(TrayTest, TheMenuTellsTheTargetAndItsStatusAndFollowsIt)
{
    begin();
    const QString line = QStringLiteral("企业微信 · ") + app->status().status_text();
    // The other tests rely on these positions: 0 is the status line, 2 the show or hide entry, 3
    // the autostart entry.
    EXPECT_EQ(entries(),
        QStringList({ line, QStringLiteral("—"), QStringLiteral("隐藏面板"), QStringLiteral("开机时启动"),
            QStringLiteral("—"), QStringLiteral("退出") }));
    // The status line only informs, so it cannot be chosen.
    EXPECT_FALSE(menu()->actions().front()->isEnabled());
    QAction* autostart = entry_named(QStringLiteral("开机时启动"));
    ASSERT_NE(autostart, nullptr);
    EXPECT_TRUE(autostart->isCheckable());
    EXPECT_FALSE(autostart->isChecked());

    // Every writer of the status line reaches the tray at once.
    app->status().set_status_text(QStringLiteral("企业微信未运行"));
    EXPECT_EQ(menu()->actions().front()->text(), QStringLiteral("企业微信 · 企业微信未运行"));
    // No tray on the offscreen platform: no icon, and nothing said about it.
    EXPECT_EQ(app->tray().icon(), nullptr);
}

TEST_F(TrayTest, TheShowEntryHidesAndShowsThePanel)
{
    begin();
    ASSERT_TRUE(app->window()->isVisible());
    entry_named(QStringLiteral("隐藏面板"))->trigger();
    EXPECT_FALSE(app->window()->isVisible());
    // The entry has changed its text on hiding, so it is looked up again under the new one.
    entry_named(QStringLiteral("显示面板"))->trigger();
    EXPECT_TRUE(app->window()->isVisible());
    // Hidden by the panel's own Ctrl+W, the entry offers to show it again.
    app->hide_window();
    EXPECT_EQ(menu()->actions().at(2)->text(), QStringLiteral("显示面板"));
}

TEST_F(TrayTest, TheAutostartEntryWritesAndRemovesTheDesktopEntry)
{
    begin();
    QAction* autostart = entry_named(QStringLiteral("开机时启动"));
    ASSERT_NE(autostart, nullptr);
    // trigger() on a checkable action flips its check mark as a click does; the file and the
    // stored setting must follow.
    autostart->trigger();
    EXPECT_TRUE(autostart->isChecked());
    EXPECT_TRUE(fs::exists(entry()));
    EXPECT_EQ(config::load_config().value(AUTOSTART_KEY, Json()), Json(true));

    // The header's menu shows the same setting and turns it off.
    app->header().menu_btn()->click();
    auto* frame = app->window()->findChild<MenuFrame*>(QStringLiteral("popup_menu"));
    ASSERT_NE(frame, nullptr);
    QLabel* row = nullptr;
    // The header's row carries the setting in its text, so finding "✓ 开机时启动" already shows that it
    // knows of the change made in the tray.
    for (QLabel* label : frame->findChildren<QLabel*>(QStringLiteral("menu_label")))
        if (label->text() == QStringLiteral("✓ 开机时启动"))
            row = label;
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->parentWidget(), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(config::load_config().value(AUTOSTART_KEY, Json()), Json(false));
    // Emitted by hand because the menu is never opened here; the check mark is compared after this
    // signal, which a real opening would send.
    Q_EMIT menu()->aboutToShow();
    EXPECT_FALSE(autostart->isChecked());
}

TEST_F(TrayTest, QuittingFromTheTrayKeepsTheDraft)
{
    begin();
    app->draft_view().ai_set_reply(QStringLiteral("请稍等"));
    // Quitting comes before run() is entered, so run() has to return at once instead of waiting
    // for a second quit.
    entry_named(QStringLiteral("退出"))->trigger();
    EXPECT_EQ(app->run(), 0);  // the loop has ended already
    EXPECT_EQ(config::load_config().value("draft_text", Json()), Json("请稍等"));
}

TEST_F(TrayTest, AStoredSettingPutsTheEntryBackAtStart)
{
    // Must come before begin(), since the application reads the stored setting as it starts.
    config::save_config(Json { { AUTOSTART_KEY, true } });
    begin();
    // The startup steps run from the event loop after the start, so the entry file is compared
    // only once the autostart step is listed.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return app->ran_startup_steps().contains(QStringLiteral("autostart")); }));
    EXPECT_EQ(quillet::testing::slurp(entry()),
        autostart_entry(QCoreApplication::applicationFilePath().toStdString()));
    EXPECT_TRUE(menu()->actions().at(3)->isChecked());
}

// Where the system has a tray, the icon carries the same menu and the status as its tooltip.
TEST_F(TrayTest, TheIconCarriesTheMenuAndTheStatus)
{
    begin();
    TrayActions actions;
    // The actions capture this by reference. It is declared before the tray and so outlives it.
    bool visible = true;
    actions.panel_visible = [&visible] { return visible; };
    actions.show_panel = [&visible] { visible = true; };
    actions.hide_panel = [&visible] { visible = false; };
    actions.quit = [] {};
    // With true as the last argument the tray makes an icon even on the offscreen platform, where
    // the application's own tray has none.
    Tray tray(app->status(), app->autostart(), std::move(actions), true);
    ASSERT_NE(tray.icon(), nullptr);
    EXPECT_EQ(tray.icon()->contextMenu(), tray.menu());
    EXPECT_FALSE(tray.icon()->icon().isNull());
    EXPECT_EQ(tray.icon()->toolTip(), QStringLiteral("Quillet\n") + tray_status_line(app->status()));
    // A click on the icon toggles the panel.
    Q_EMIT tray.icon()->activated(QSystemTrayIcon::Trigger);
    // The flag started as true, so one click hides, and the menu's entry must then offer to show.
    EXPECT_FALSE(visible);
    EXPECT_EQ(tray.menu()->actions().at(2)->text(), QStringLiteral("显示面板"));
}

}  // namespace
}  // namespace quillet::panel
