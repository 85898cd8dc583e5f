/*
 * Works the panel with the keyboard alone. The tests walk the Tab order and compare it with the
 * controls on show, look for the focus ring in a picture of a button, and choose a phrase card
 * with the arrow keys. Each starts from an active window, since Qt reports a focus widget only for
 * one, and the phrase view gets three known cards.
 */
#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "panel/look/palette.h"
#include "panel/notices/menu_frame.h"
#include "panel/phrases/card_list.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/header_bar.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelAppFixture;

class KeyboardReachTest : public PanelAppFixture {
protected:
    void start_active()
    {
        home.write("phrases.json", R"({"常用": ["您好", "请稍等", "再见"]})");
        start(wechat_work_scene());
        settle_status();
        app->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    }

    // What the agent can work on: every shown and enabled button, field, selector and card list.
    std::vector<QWidget*> controls() const
    {
        std::vector<QWidget*> found;
        // Hidden and disabled widgets are left out because Tab passes over them; the view not on
        // show therefore adds nothing to the list.
        for (QWidget* widget : app->window()->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
                || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QComboBox*>(widget)
                || dynamic_cast<CardList*>(widget);
            if (control && widget->isVisible() && widget->isEnabled())
                found.push_back(widget);
        }
        return found;
    }

    // The widgets Tab leads to, from `first` until the focus comes round to it again.
    static std::vector<QWidget*> tab_round(QWidget* first)
    {
        first->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> reached { first };
        // The limit ends the walk if the focus falls into a circle that leaves out `first`, for
        // instance a field that keeps Tab for itself.
        for (int step = 0; step < 100; ++step) {
            // The key goes to whichever widget has the focus now, so each press continues from
            // where the last one led.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == nullptr || now == first)
                break;
            reached.push_back(now);
        }
        return reached;
    }
};

TEST_F(KeyboardReachTest, TabReachesEveryControlOfBothViews)
{
    start_active();
    for (const QString& mode : { QStringLiteral("ai"), QStringLiteral("phrases") }) {
        SCOPED_TRACE(mode.toStdString());
        app->switch_mode(mode);
        QCoreApplication::processEvents();
        // The walk starts at the header's view button, and the controls are gathered only after
        // the switch has been processed, so both lists belong to the same view.
        const std::vector<QWidget*> reached = tab_round(app->header().view_btn());
        const std::vector<QWidget*> shown = controls();
        // Guards the loop below: with an empty list it would pass without checking anything.
        EXPECT_GT(shown.size(), 6u);
        for (QWidget* control : shown) {
            EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
                << control->objectName().toStdString() << " is out of Tab's reach";
        }
    }
}

// The keys go to the draft box at start; a button's focus shows as a ring in the accent colour
// when Tab brought it, and a focus given otherwise leaves Return to the window.
TEST_F(KeyboardReachTest, TheDraftHasTheKeysAtStartAndAButtonReachedByTabWearsARing)
{
    start_active();
    EXPECT_EQ(QApplication::focusWidget(), app->window()->findChild<QWidget*>(QStringLiteral("draft_box")));
    QWidget* button = app->header().menu_btn();
    // Counts only pixels of exactly the accent colour; blended pixels at a rounded corner do not
    // count.
    const auto accent_pixels = [button] {
        const QImage image = button->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(PRIMARY) ? 1 : 0;
        return count;
    };
    // Takes the focus to the draft box for a baseline. With zero accent pixels in the button
    // itself, whatever is counted later comes from the ring.
    app->window()->findChild<QWidget*>(QStringLiteral("draft_box"))->setFocus();
    EXPECT_EQ(accent_pixels(), 0);
    button->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(accent_pixels(), 0) << "no ring for a focus the keys did not bring";
    // Setting the focus on a widget that already has it sends no new focus event, so the button
    // must lose it first for the Tab reason to arrive.
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    // A ring one pixel thick around a button of width w and height h has about 2w + 2h pixels, so
    // more than w is a modest demand that stray pixels would hardly meet.
    EXPECT_GT(accent_pixels(), button->width()) << "a ring along at least one edge";
}

TEST_F(KeyboardReachTest, TheArrowKeysSelectCardsAndReturnOpensTheCardsMenu)
{
    start_active();
    app->switch_mode(QStringLiteral("phrases"));
    QCoreApplication::processEvents();
    auto* cards = app->window()->findChild<CardList*>(QStringLiteral("card_list"));
    ASSERT_NE(cards, nullptr);

    // Arriving by Tab selects the first card at once, so the arrow keys have a place to start
    // from: index 0, then 1 after Down.
    cards->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(app->phrase_view().selected_phrase()) << "the first card, reached by Tab";
    EXPECT_EQ(app->phrase_view().selected_phrase()->index, 0);
    QTest::keyClick(cards, Qt::Key_Down);
    ASSERT_TRUE(app->phrase_view().selected_phrase());
    EXPECT_EQ(app->phrase_view().selected_phrase()->index, 1);

    // Return acts on the selected card, so a selection has to exist before this key.
    QTest::keyClick(cards, Qt::Key_Return);
    auto* menu = qobject_cast<MenuFrame*>(visible(QStringLiteral("popup_menu")));
    ASSERT_NE(menu, nullptr) << "Return opens the card's menu";
    // Closes the popup so that it is not still open when the fixture takes the panel down.
    menu->close_menu();
}

}  // namespace
}  // namespace quillet::panel
