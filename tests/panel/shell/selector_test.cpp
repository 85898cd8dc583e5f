#include "panel/shell/selector.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include "panel/look/palette.h"
#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;

class SelectorTest : public PanelFixture { };

TEST_F(SelectorTest, TheOpenListDrawsItsRowsInThePanelsColours)
{
    QComboBox* selector = make_selector(QStringLiteral("group_selector"));
    selector->setParent(root.get());
    selector->setFixedWidth(160);
    selector->addItems({ QStringLiteral("售前"), QStringLiteral("售后"), QStringLiteral("物流") });
    selector->setCurrentIndex(1);
    selector->show();
    selector->showPopup();
    QAbstractItemView* list = selector->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));

    // The ground of each row, right of its text.
    const auto grounds = [&] {
        const QImage rows = list->viewport()->grab().toImage();
        QStringList colours;
        for (int row = 0; row < 3; ++row) {
            const QRect area = list->visualRect(list->model()->index(row, 0));
            colours.append(rows.pixelColor(area.right() - 3, area.center().y()).name().toUpper());
        }
        return colours;
    };
    EXPECT_EQ(grounds(), QStringList({ QString(SURFACE), QString(ACCENT_SOFT), QString(SURFACE) }))
        << "the current row stands out";

    // The pointer comes to rest on the last row.
    QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(grounds(), QStringList({ QString(SURFACE), QString(SURFACE), QString(ACCENT_SOFT) }))
        << "the row under the pointer stands out";

    // The list's frame is the panel's light border, not a dark line.
    const QImage frame = list->window()->grab().toImage();
    EXPECT_GT(frame.pixelColor(0, frame.height() / 2).lightness(), 200);
    selector->hidePopup();
}

// A name too long for the pill keeps its start and its status in sight, and shows whole in the
// tooltip and in the open list.
TEST_F(SelectorTest, ALongEntryIsShortenedInTheMiddleAndShownWholeElsewhere)
{
    QComboBox* selector = make_selector(QStringLiteral("client_selector"));
    selector->setParent(root.get());
    selector->setFixedWidth(130);
    const QString long_name = QStringLiteral("HexChatClient · 待验证");
    selector->addItems({ QStringLiteral("微信 · 已连接"), long_name });
    selector->show();
    EXPECT_TRUE(selector->toolTip().isEmpty()) << "a short entry needs no tooltip";

    selector->setCurrentIndex(1);
    EXPECT_EQ(selector->toolTip(), long_name);
    selector->setFixedWidth(400);
    EXPECT_TRUE(selector->toolTip().isEmpty()) << "a pill wide enough shows it whole";

    selector->setFixedWidth(130);
    selector->showPopup();
    QAbstractItemView* list = selector->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(long_name));
    selector->hidePopup();
}

// The pill's arrow area darkens while the pointer is on it, not while it is on the text.
TEST_F(SelectorTest, TheArrowAreaDarkensUnderThePointer)
{
    QComboBox* selector = make_selector(QStringLiteral("client_selector"));
    selector->setParent(root.get());
    selector->setFixedWidth(130);
    selector->move(10, 10);
    selector->addItem(QStringLiteral("企业微信 · 已连接"));
    selector->show();
    const auto arrow_ground = [&] {
        const QImage pill = selector->grab().toImage();
        // Measured at the same spot each time, 4 pixels from the right edge, whatever the pointer
        // is on.
        return pill.pixelColor(pill.width() - 4, pill.height() / 2).name().toUpper();
    };

    EXPECT_EQ(arrow_ground(), QString(PILL_BG));
    QTest::mouseMove(selector, QPoint(20, selector->height() / 2));
    EXPECT_EQ(arrow_ground(), QString(PILL_BG)) << "the pointer on the text";
    // With a width of 130 this is x 122, on the arrow, while the move before went to x 20, on the
    // text.
    QTest::mouseMove(selector, QPoint(selector->width() - 8, selector->height() / 2));
    EXPECT_EQ(arrow_ground(), QString(PILL_HOVER)) << "the pointer on the arrow";
    // The selector ends at x 140 (10 + 130), so this point lies outside it.
    QTest::mouseMove(root.get(), QPoint(300, 300));
    EXPECT_EQ(arrow_ground(), QString(PILL_BG)) << "the pointer gone";
}

}  // namespace
}  // namespace quillet::panel
