/*
 * Drives the panel's popup menus in a whole application on a simulated desktop, and checks what
 * their rows say and what choosing one does. The helpers find a menu by its object name and a row
 * by its label text, then click the label's parent, so a choice passes through real mouse
 * handling. Tests that open a second menu first deliver the pending deferred deletions, because
 * the lookup by name could otherwise return the earlier frame. The last test leaves the menus
 * aside and counts successful sends up to the donation window.
 */
#include "panel/shell/menus.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "common/config.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/donation_store.h"
#include "panel/guides/permission_guide.h"
#include "panel/look/key_names.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelAppFixture;

class PanelMenusTest : public PanelAppFixture {
protected:
    void SetUp() override { start(wechat_work_scene()); }

    // Returns the first child with the menu's object name, so at most one such menu may exist when
    // this is called. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    MenuFrame* open_overflow() const
    {
        app->header().menu_btn()->click();
        auto* menu = app->window()->findChild<MenuFrame*>(QStringLiteral("popup_menu"));
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    static QStringList labels(MenuFrame* menu)
    {
        QStringList list;
        for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
            list.append(label->text());
        return list;
    }

    // Matches the whole text, the closing "…" included, and gives null when no row has it.
    static QLabel* label_of(MenuFrame* menu, const QString& text)
    {
        for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
            if (label->text() == text)
                return label;
        return nullptr;
    }

    // Presses and releases the row, as the agent's click does.
    static void choose(MenuFrame* menu, const QString& text)
    {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        QLabel* label = label_of(menu, text);
        ASSERT_NE(label, nullptr) << text.toStdString();
        QTest::mouseClick(label->parentWidget(), Qt::LeftButton);
    }
};

TEST_F(PanelMenusTest, TheOverflowMenuHoldsEveryEntryUnderItsButton)
{
    MenuFrame* menu = open_overflow();
    // The comparison covers the order of the rows as well as their texts.
    EXPECT_EQ(labels(menu),
        QStringList({ QStringLiteral("刷新状态与 IM 连接"), QStringLiteral("AI / 知识库设置…"),
            QStringLiteral("切换为紧凑布局"), QStringLiteral("开机时启动"), QStringLiteral("导出话术库…"),
            QStringLiteral("导入话术库…"), QStringLiteral("支持作者…"), QStringLiteral("权限引导…"),
            QStringLiteral("诊断连接…") }));
    EXPECT_EQ(menu->findChildren<QWidget*>(QStringLiteral("menu_separator")).size(), 4);
    auto* footer = menu->findChild<QLabel*>(QStringLiteral("menu_footer"));
    ASSERT_NE(footer, nullptr);
    // The platform's modifier; lines break between the items only, each line fitting the menu.
    const QString mod = command_key_prefix();
    // text() returns a copy, so the replacement leaves the label alone. Turning breaks into spaces
    // keeps the check independent of where the font makes the lines wrap.
    EXPECT_EQ(footer->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
        mod + QStringLiteral("F 搜索 · ") + mod + QStringLiteral("↩ 发送自定义 · ") + mod
            + QStringLiteral("1-9 发送话术 · Esc 清空"));
    for (const QString& line : footer->text().split(QLatin1Char('\n'))) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(footer->fontMetrics().horizontalAdvance(line), footer->contentsRect().width());
        // A line ends with the separator after an item, or is the last one. A break inside an
        // item, as between the "F" and "搜索", would fail here.
        EXPECT_TRUE(line.endsWith(QStringLiteral(" ·")) || line.endsWith(QStringLiteral("清空")));
    }
    // Right-aligned with the button, 4 below it.
    const QRect button(
        app->header().menu_btn()->mapTo(app->window(), QPoint(0, 0)), app->header().menu_btn()->size());
    EXPECT_EQ(menu->geometry().right(), button.right());
    // QRect::bottom() is y + height - 1, hence the extra 1: a button at y 10 with height 30 has
    // bottom 39, and the menu starts at 44.
    EXPECT_EQ(menu->y(), button.bottom() + 1 + 4);
}

TEST_F(PanelMenusTest, TheDensityEntryNamesTheOtherDensityAndTogglesIt)
{
    choose(open_overflow(), QStringLiteral("切换为紧凑布局"));
    EXPECT_EQ(app->settings().density(), QStringLiteral("compact"));
    // No event loop runs between the two menus, so deferred deletions must be delivered by hand;
    // the null receiver means every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    MenuFrame* menu = open_overflow();
    EXPECT_TRUE(labels(menu).contains(QStringLiteral("切换为舒适布局")));
    choose(menu, QStringLiteral("切换为舒适布局"));
    EXPECT_EQ(app->settings().density(), QStringLiteral("comfortable"));
}

TEST_F(PanelMenusTest, EntriesOpenTheDonationWindowAndThePermissionGuide)
{
    choose(open_overflow(), QStringLiteral("支持作者…"));
    ASSERT_NE(app->donation().window(), nullptr);
    EXPECT_TRUE(app->donation().window()->isVisible());
    app->donation().window()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    choose(open_overflow(), QStringLiteral("权限引导…"));
    ASSERT_NE(app->permission_guide().window(), nullptr);
    app->permission_guide().window()->reject();
}

TEST_F(PanelMenusTest, RefreshRediscoversTheClientsAndChecksTheStatus)
{
    settle_status();
    desktop->terminate_application(4101);

    choose(open_overflow(), QStringLiteral("刷新状态与 IM 连接"));
    // Read before the second settle_status(): the selector has to be right as soon as the click
    // returns, while the status text may take until the check has settled.
    EXPECT_EQ(app->header().client_selector()->currentText(), QStringLiteral("企业微信 · 未运行"));
    settle_status();
    EXPECT_EQ(app->status().status_text(), QStringLiteral("企业微信未运行"));
}

TEST_F(PanelMenusTest, ThePhraseManageMenuDisablesTheSelectedPhraseEntriesWithoutASelection)
{
    auto* anchor = new QPushButton(QStringLiteral("⋯"), app->window());
    anchor->setGeometry(374, 70, 34, 30);
    anchor->show();
    MenuFrame* menu = phrase_manage_menu(*app).show(anchor);

    EXPECT_EQ(labels(menu),
        QStringList({ QStringLiteral("新建分组"), QStringLiteral("重命名当前分组"),
            QStringLiteral("删除当前分组"), QStringLiteral("发送选中话术"), QStringLiteral("插入选中到草稿"),
            QStringLiteral("编辑选中话术"), QStringLiteral("删除选中话术") }));
    // The entries that act on a phrase are the ones with "选中" in their text: "发送选中话术" must be
    // disabled, "删除当前分组" must not. A row without the property reads as false, that is, enabled.
    for (const QString& entry : labels(menu)) {
        SCOPED_TRACE(entry.toStdString());
        const bool disabled = label_of(menu, entry)->property("disabled_item").toBool();
        EXPECT_EQ(disabled, entry.contains(QStringLiteral("选中")));
    }
    // The QPointer becomes null if the click deletes the menu, so the check below fails instead of
    // reading a destroyed object.
    const QPointer<MenuFrame> open(menu);
    choose(menu, QStringLiteral("删除选中话术"));
    EXPECT_TRUE(open && open->isVisible());  // a disabled row leaves the menu open
}

TEST_F(PanelMenusTest, EveryTenthSuccessfulSendOpensTheDonationWindowShortlyAfter)
{
    // Nine sends stay one short of the prompt. The wait runs 50 ms past the prompt's delay, so a
    // window scheduled too early would be seen.
    for (int send = 1; send <= 9; ++send)
        app->donation().on_send_succeeded();
    QTest::qWait(DONATION_PROMPT_DELAY_MS + 50);
    EXPECT_EQ(app->donation().window(), nullptr);
    EXPECT_EQ(config::load_config()["donation_send_count"], 9);

    app->donation().on_send_succeeded();
    // The tenth send is counted at once, but the window is not there yet: it opens only after the
    // delay, while qWaitFor runs the event loop.
    EXPECT_EQ(app->settings().values()["donation_send_count"], 10);
    EXPECT_EQ(app->donation().window(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->donation().window() != nullptr; }));
    app->donation().window()->reject();
}

}  // namespace
}  // namespace quillet::panel
