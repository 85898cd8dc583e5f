/*
 * Shows an empty window for each test and destroys it afterwards, with its children, before the
 * dialog answers and queued deletions are cleared. The lookups search the widget tree by object
 * name and keep what is visible, so the window has to be shown for them to find anything.
 */
#include "panel/support/panel_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "panel/notices/dialog_answers.h"

namespace quillet::testing {

bool shows_whole_text(const QLabel* label)
{
    const QRect area = label->contentsRect();
    // The width is the label's own while 100000 leaves the height practically open, so the result
    // is the size the wrapped text needs, not one cut to the label.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, area.width(), 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, label->text());
    return needed.width() <= area.width() && needed.height() <= area.height();
}

void PanelFixture::SetUp()
{
    root = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    root->setObjectName(QStringLiteral("panel"));
    root->setGeometry(PANEL_GEOMETRY);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
}

void PanelFixture::TearDown()
{
    root.reset();
    panel::clear_dialog_answers();
    // Deferred deletions of the devices go before the next case starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* PanelFixture::visible_child(const QString& name, QWidget* parent) const
{
    for (QWidget* child : (parent ? parent : root.get())->findChildren<QWidget*>(name))
        if (child->isVisible())
            return child;
    return nullptr;
}

int PanelFixture::visible_count(const QString& name) const
{
    int count = 0;
    for (QWidget* child : root->findChildren<QWidget*>(name))
        count += child->isVisible() ? 1 : 0;
    return count;
}

}  // namespace quillet::testing
