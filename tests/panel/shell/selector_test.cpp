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
    EXPECT_EQ(grounds(), QStringList({ SURFACE, ACCENT_SOFT, SURFACE })) << "the current row stands out";

    // The pointer comes to rest on the last row.
    QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(grounds(), QStringList({ SURFACE, SURFACE, ACCENT_SOFT })) << "the row under the pointer stands out";

    // The list's frame is the panel's light border, not a dark line.
    const QImage frame = list->window()->grab().toImage();
    EXPECT_GT(frame.pixelColor(0, frame.height() / 2).lightness(), 200);
    selector->hidePopup();
}

}  // namespace
}  // namespace quillet::panel
