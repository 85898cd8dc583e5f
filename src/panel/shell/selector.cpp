#include "panel/shell/selector.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr int HEIGHT = 30;
constexpr int ARROW_AREA = 20;

// A styled drop-down area loses the platform's arrow; this draws a small chevron in its place.
class Selector : public QComboBox {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(TEXT_SUB), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF centre(width() - ARROW_AREA / 2.0 - 2, height() / 2.0);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-3.5, -1.75));
        chevron.lineTo(centre + QPointF(0, 1.75));
        chevron.lineTo(centre + QPointF(3.5, -1.75));
        painter.drawPath(chevron);
    }
};

QString selector_style()
{
    return QStringLiteral(
        "QComboBox { background: %1; color: %2; border: none; border-radius: 8px; padding: 0px 8px; }"
        " QComboBox::drop-down { background: %1; border: none; width: %7px;"
        " border-top-right-radius: 8px; border-bottom-right-radius: 8px; }"
        " QComboBox::drop-down:hover { background: %3; }"
        " QComboBox QAbstractItemView { background: %4; color: %2; border: 1px solid %5; outline: none;"
        " selection-background-color: %6; selection-color: %2; }"
        " QComboBox QAbstractItemView::item { background: %4; color: %2; min-height: 26px; padding: 0px 8px;"
        " border: none; }"
        " QComboBox QAbstractItemView::item:hover, QComboBox QAbstractItemView::item:selected"
        " { background: %6; color: %2; }")
        .arg(PILL_BG, TEXT_MAIN, PILL_HOVER, SURFACE, BORDER, ACCENT_SOFT, QString::number(ARROW_AREA));
}

}  // namespace

QComboBox* make_selector(const QString& object_name)
{
    auto* selector = new Selector;
    selector->setObjectName(object_name);
    selector->setStyleSheet(selector_style());
    selector->setFont(panel_font(11));
    // The combo box's own delegate draws its rows as menu items in the platform's colours; a
    // styled delegate draws them from the item rules above.
    selector->setItemDelegate(new QStyledItemDelegate(selector));
    selector->view()->setFont(panel_font(11));
    selector->setFixedHeight(HEIGHT);
    selector->setFocusPolicy(Qt::NoFocus);
    return selector;
}

}  // namespace quillet::panel
