/*
 * Tests the popup menu from building its rows to closing its frame. PopupMenu collects the rows,
 * and show() returns a MenuFrame that is a child of the panel and outlives the builder. The frame
 * starts to react to outside presses and Escape only after a short delay, so tests that rely on
 * those call wait_listening first. Frames are held in QPointer because a closed menu is deleted
 * later. An event filter on the panel or on a field shows that the menu lets those events through.
 */
#include "panel/notices/popup_menu.h"

#include <optional>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;

// Counts the presses and keys that reach the panel itself, to show the menu leaves them alone.
class EventCounter : public QObject {
public:
    int presses = 0;
    int escapes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Qt offers a key as ShortcutOverride before it sends the KeyPress. Only the latter is
        // counted, so an Escape taken by a shortcut does not show up here.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++escapes;
        // False lets every event go on to its target, so counting does not change what is being
        // tested.
        return false;
    }
};

class PopupMenuTest : public PanelFixture {
protected:
    QPushButton* anchor_at(QRect geometry)
    {
        auto* button = new QPushButton(QStringLiteral("⋯"), root.get());
        button->setGeometry(geometry);
        button->show();
        return button;
    }

    // A menu with one runnable row, one disabled row, one row without action and a footer.
    PopupMenu sample_menu()
    {
        PopupMenu menu(root.get());
        // The actions write to the fixture's runs, which outlives the menu, so a test can check
        // what ran after the menu has closed.
        menu.add_command(
                QStringLiteral("刷新状态与 IM 连接"), [this] { runs.push_back(QStringLiteral("refresh")); })
            .add_separator()
            .add_command(
                QStringLiteral("删除选中话术"), [this] { runs.push_back(QStringLiteral("delete")); },
                CommandState::disabled)
            .add_command(QStringLiteral("无动作"))
            .add_footer(QStringLiteral("⌘F 搜索 · ⌘↩ 发送自定义 · ⌘1-9 发送话术 · Esc 清空"));
        return menu;
    }

    // Finds the label by its exact text and returns its parent, the row widget that takes the
    // pointer events. Null if no row has that text.
    QWidget* row(MenuFrame* menu, const QString& label) const
    {
        for (QLabel* text : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
            if (text->text() == label)
                return text->parentWidget();
        return nullptr;
    }

    // A closed menu may be hidden and still waiting for deletion, or already deleted, which clears
    // the QPointer. Both count as closed.
    static bool is_closed(const QPointer<MenuFrame>& menu) { return !menu || !menu->isVisible(); }

    static void wait_listening(MenuFrame* menu)
    {
        // A fatal assertion returns from the function it stands in, which is why this helper
        // returns void. On a timeout the calling test records the failure and carries on.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->listening(); }));
    }

    std::vector<QString> runs;
};

TEST_F(PopupMenuTest, SitsRightAlignedUnderItsAnchorOrAboveItNearTheBottom)
{
    struct Case {
        const char* name;
        QRect anchor;
        bool upwards;
        int x;  // expected left edge
    };
    // The menu is 228 wide and lines up with the anchor's right edge: 300 + 34 = 334, so x is 106.
    // An anchor at 0 would give 34 - 228 = -194, held at 2. One at 386 ends at 420 and would give
    // 192, held at 190.
    const Case cases[] = {
        { "below, right-aligned", { 300, 10, 34, 30 }, false, 334 - 228 },
        { "left edge held at 2", { 0, 10, 34, 30 }, false, 2 },
        { "right edge held at width - 230", { 386, 10, 34, 30 }, false, 420 - 230 },
        { "near the bottom opens upwards", { 300, 520, 34, 30 }, true, 334 - 228 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<MenuFrame> menu = sample_menu().show(anchor_at(c.anchor));
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->parentWidget(), root.get());
        EXPECT_EQ(menu->width(), 228);
        EXPECT_EQ(menu->x(), c.x);
        // Both directions leave a gap of 4 between menu and anchor. Upwards the menu's height has
        // to be subtracted, so its bottom edge stays next to the anchor.
        const int expected_y
            = c.upwards ? c.anchor.top() - menu->height() - 4 : c.anchor.y() + c.anchor.height() + 4;
        EXPECT_EQ(menu->y(), expected_y);
        // The measured height holds every row, the rule and the wrapped footer.
        EXPECT_GE(menu->height(), menu->sizeHint().height());
        EXPECT_LE(menu->y() + menu->height(), root->height() - 4);
        menu->close_menu();
    }
}

TEST_F(PopupMenuTest, ReleaseOverARunnableRowClosesTheMenuThenRunsItsAction)
{
    QPointer<MenuFrame> menu;
    std::optional<bool> open_while_running;
    // The action captures menu by reference and runs only on release, when show() has long
    // returned and menu is set. The builder is a temporary that ends with this statement.
    menu = PopupMenu(root.get())
               .add_command(QStringLiteral("切换为紧凑布局"), [&] { open_while_running = !is_closed(menu); })
               .show(anchor_at({ 300, 10, 34, 30 }));
    QWidget* command = row(menu, QStringLiteral("切换为紧凑布局"));
    ASSERT_NE(command, nullptr);

    // Press and release are sent apart, because the press alone must neither run the action nor
    // close the menu.
    QTest::mousePress(command, Qt::LeftButton);
    EXPECT_FALSE(is_closed(menu));
    EXPECT_FALSE(open_while_running.has_value()) << "a press alone runs nothing";
    QTest::mouseRelease(command, Qt::LeftButton);
    EXPECT_TRUE(is_closed(menu));
    ASSERT_TRUE(open_while_running.has_value());
    EXPECT_FALSE(*open_while_running);
}

TEST_F(PopupMenuTest, InertRowsIgnoreThePointerAndAnOutsidePressClosesWithoutRunning)
{
    EventCounter counter;
    root->installEventFilter(&counter);
    QPointer<MenuFrame> menu = sample_menu().show(anchor_at({ 300, 10, 34, 30 }));
    wait_listening(menu);

    for (const QString& label : { QStringLiteral("删除选中话术"), QStringLiteral("无动作") }) {
        SCOPED_TRACE(label.toStdString());
        QWidget* inert = row(menu, label);
        ASSERT_NE(inert, nullptr);
        // The enter event is built by hand, so the test does not depend on where the real pointer
        // is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), inert->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(inert, &enter);
        EXPECT_FALSE(inert->property("hovered").toBool());
        QTest::mouseClick(inert, Qt::LeftButton);
        EXPECT_FALSE(is_closed(menu));
    }
    EXPECT_TRUE(runs.empty());

    // The point (20, 500) lies clear of the menu, whose left edge is at 334 - 228 = 106.
    QTest::mousePress(root.get(), Qt::LeftButton, {}, QPoint(20, 500));
    EXPECT_TRUE(is_closed(menu));
    EXPECT_TRUE(runs.empty());
    // Exactly 1 also means that the clicks on the two inert rows did not travel up to the panel.
    EXPECT_EQ(counter.presses, 1);  // the panel still saw its own press
}

TEST_F(PopupMenuTest, RunnableRowLightsUpUnderThePointer)
{
    MenuFrame* menu = sample_menu().show(anchor_at({ 300, 10, 34, 30 }));
    QWidget* refresh = row(menu, QStringLiteral("刷新状态与 IM 连接"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), refresh->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(refresh, &enter);
    EXPECT_TRUE(refresh->property("hovered").toBool());
    // The highlight is kept in a dynamic property, which must be taken back when the pointer
    // leaves.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(refresh, &leave);
    EXPECT_FALSE(refresh->property("hovered").toBool());
}

TEST_F(PopupMenuTest, EscapeClosesTheMenuAndStillReachesThePanel)
{
    // The panel binds Escape both as a shortcut and in plain key handlers; both still get it.
    EventCounter counter;
    auto* field = new QLineEdit(root.get());
    field->show();
    field->installEventFilter(&counter);
    int shortcut_escapes = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), root.get());
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcut_escapes; });
    // Qt matches a window's shortcuts only while that window is active, so the key would miss the
    // shortcut without this.
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));

    for (const bool with_shortcut : { true, false }) {
        SCOPED_TRACE(with_shortcut);
        // Enabled, the shortcut takes the key and the field gets no KeyPress; disabled, the key
        // reaches the field. The sum is 1 both times: Escape arrives once, neither swallowed nor
        // doubled.
        shortcut->setEnabled(with_shortcut);
        shortcut_escapes = counter.escapes = 0;
        QPointer<MenuFrame> menu = sample_menu().show(anchor_at({ 300, 10, 34, 30 }));
        wait_listening(menu);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(is_closed(menu));
        EXPECT_EQ(shortcut_escapes + counter.escapes, 1);
    }
    field->removeEventFilter(&counter);
}

TEST_F(PopupMenuTest, TheOpeningPressDoesNotCloseTheMenuAndClosingTwiceIsHarmless)
{
    // There is no wait_listening here on purpose: the press and the key must come while the menu
    // is still deaf, as the press that opens it does.
    QPointer<MenuFrame> menu = sample_menu().show(anchor_at({ 300, 10, 34, 30 }));
    QTest::mousePress(root.get(), Qt::LeftButton, {}, QPoint(20, 500));
    QTest::keyClick(root.get(), Qt::Key_Escape);
    EXPECT_FALSE(is_closed(menu)) << "not listening before 100 ms";

    // The second call needs the frame to outlive the first, so closing only hides it and schedules
    // the deletion. Flushing the deferred deletions then clears the pointer.
    menu->close_menu();
    menu->close_menu();
    EXPECT_TRUE(is_closed(menu));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

TEST_F(PopupMenuTest, OpeningASecondMenuClosesTheFirst)
{
    QPushButton* first_anchor = anchor_at({ 300, 10, 34, 30 });
    QPushButton* second_anchor = anchor_at({ 200, 300, 34, 30 });
    QPointer<MenuFrame> second;
    // The second menu opens inside the very press that has to close the first. That press must not
    // close the new menu as well.
    QObject::connect(
        second_anchor, &QPushButton::pressed, [&] { second = sample_menu().show(second_anchor); });
    QPointer<MenuFrame> first = sample_menu().show(first_anchor);
    wait_listening(first);

    QTest::mousePress(second_anchor, Qt::LeftButton);
    EXPECT_TRUE(is_closed(first));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
}

}  // namespace
}  // namespace quillet::panel
