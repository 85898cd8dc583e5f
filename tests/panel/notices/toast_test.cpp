#include "panel/notices/toast.h"

#include <optional>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "panel/notices/notices.h"
#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;

TEST(ToastDuration, EightyMillisecondsPerCharacterHeldBetweenBounds)
{
    const QString emoji = QString::fromUcs4(U"😀");
    struct Case {
        QString message;
        int ms;
    };
    const Case cases[] = {
        { QString(10, QChar(u'字')), 1800 },
        { QString(50, QChar(u'字')), 4000 },
        { QString(100, QChar(u'字')), 6000 },
        { emoji.repeated(30), 2400 },  // characters are code points, not UTF-16 units
        { QString(), 1800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(toast_duration_ms(c.message), c.ms);
    }
}

class ToastTest : public PanelFixture { };

TEST_F(ToastTest, SitsCentredFiftyTwoAboveTheBottomWithoutTakingFocus)
{
    auto* field = new QLineEdit(root.get());
    field->show();
    field->setFocus();
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("已发送"));

    QWidget* toast = notices.current_toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->height(), 26);
    EXPECT_EQ(toast->x(), (root->width() - toast->width()) / 2);
    EXPECT_EQ(toast->y() + toast->height(), root->height() - 52);
    EXPECT_EQ(toast->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(root->focusWidget(), field);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstWhoseTimerNoLongerFires)
{
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("first"), 20);
    notices.show_toast(QStringLiteral("second"));
    EXPECT_EQ(visible_count(QStringLiteral("toast")), 1);
    QWidget* second = notices.current_toast();

    QTest::qWait(120);  // well past the first toast's 20 ms
    EXPECT_EQ(notices.current_toast(), second);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(ToastTest, ExpiresAfterItsDuration)
{
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("已复制"), 20);
    ASSERT_NE(notices.current_toast(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.current_toast() == nullptr; }));
    EXPECT_EQ(visible_count(QStringLiteral("toast")), 0);
}

TEST_F(ToastTest, ActionButtonRemovesTheToastFirstThenRuns)
{
    Notices notices(root.get());
    std::optional<bool> toast_gone_when_run;
    notices.show_toast(QStringLiteral("已插入草稿"), 0, QStringLiteral("撤销"),
        [&] { toast_gone_when_run = notices.current_toast() == nullptr; });
    auto* action = qobject_cast<QPushButton*>(visible_child(QStringLiteral("toast_action")));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("撤销"));
    EXPECT_EQ(action->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(action, Qt::LeftButton);
    ASSERT_TRUE(toast_gone_when_run.has_value());
    EXPECT_TRUE(*toast_gone_when_run);
    EXPECT_EQ(visible_count(QStringLiteral("toast")), 0);
}

TEST_F(ToastTest, ActionNeedsBothLabelAndCallback)
{
    Notices notices(root.get());
    notices.show_toast(QStringLiteral("a"), 0, QStringLiteral("撤销"));
    EXPECT_EQ(visible_child(QStringLiteral("toast_action")), nullptr);
    notices.show_toast(QStringLiteral("b"), 0, QString(), [] {});
    EXPECT_EQ(visible_child(QStringLiteral("toast_action")), nullptr);
    EXPECT_NE(notices.current_toast(), nullptr);
}

}  // namespace
}  // namespace quillet::panel
