#include "panel/shell/selector.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHoverEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr int HEIGHT = 30;
constexpr int ARROW_AREA = 20;

constexpr int RADIUS = 8;
constexpr int PADDING = 8;

// The list's rows as menu items in the panel's colours; set when the list first opens, so that
// the style-sheet engine stays out of the panel's first frame.
QString list_style()
{
    return QStringLiteral(
        "QComboBoxPrivateContainer { border: none; }"
        " QAbstractItemView { background: %1; color: %2; border: 1px solid %3; outline: none;"
        " selection-background-color: %4; selection-color: %2; }"
        " QAbstractItemView::item { background: %1; color: %2; min-height: 26px; padding: 0px 8px;"
        " border: none; }"
        " QAbstractItemView::item:hover, QAbstractItemView::item:selected { background: %4; color: %2; }")
        .arg(SURFACE, TEXT_MAIN, BORDER, ACCENT_SOFT);
}

// A grey pill with the chosen entry on the left and a chevron on the right, whose area darkens
// while the pointer is on it. An entry too long for the pill loses its middle, so that both the
// name and its status stay in sight, and shows whole in the tooltip and the open list.
class Selector : public QComboBox {
public:
    Selector()
    {
        setAttribute(Qt::WA_Hover);
        connect(this, &QComboBox::currentTextChanged, this, &Selector::update_tool_tip);
    }

    void showPopup() override
    {
        // On the list's frame, which the rules leave without a border of its own.
        QWidget* frame = view()->parentWidget();
        if (frame->styleSheet().isEmpty())
            frame->setStyleSheet(list_style());
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * PADDING);
        QComboBox::showPopup();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove
            || event->type() == QEvent::HoverLeave) {
            const bool on_arrow = event->type() != QEvent::HoverLeave
                && arrow_area().contains(static_cast<QHoverEvent*>(event)->position());
            if (on_arrow != on_arrow_) {
                on_arrow_ = on_arrow;
                update();
            }
        }
        return QComboBox::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF pill(rect());
        QPainterPath outline;
        outline.addRoundedRect(pill, RADIUS, RADIUS);
        painter.fillPath(outline, QColor(PILL_BG));
        if (on_arrow_ && isEnabled()) {
            QPainterPath arrow;
            arrow.addRect(arrow_area());
            painter.fillPath(outline.intersected(arrow), QColor(PILL_HOVER));
        }

        painter.setPen(QColor(TEXT_MAIN));
        painter.drawText(text_area(), Qt::AlignLeft | Qt::AlignVCenter, shown_text());

        painter.setPen(QPen(QColor(TEXT_SUB), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF centre(width() - ARROW_AREA / 2.0 - 2, height() / 2.0);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-3.5, -1.75));
        chevron.lineTo(centre + QPointF(0, 1.75));
        chevron.lineTo(centre + QPointF(3.5, -1.75));
        painter.drawPath(chevron);

        if (hasFocus()) {
            painter.setPen(QPen(QColor(PRIMARY), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(pill.adjusted(1, 1, -1, -1), RADIUS - 1, RADIUS - 1);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QComboBox::resizeEvent(event);
        update_tool_tip();
    }

private:
    QRectF arrow_area() const { return QRectF(width() - ARROW_AREA, 0, ARROW_AREA, height()); }
    QRect text_area() const { return rect().adjusted(PADDING, 0, -(PADDING + ARROW_AREA), 0); }
    QString shown_text() const
    {
        return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, text_area().width());
    }
    void update_tool_tip() { setToolTip(shown_text() == currentText() ? QString() : currentText()); }

    bool on_arrow_ = false;
};

}  // namespace

QComboBox* make_selector(const QString& object_name)
{
    auto* selector = new Selector;
    selector->setObjectName(object_name);
    selector->setFont(panel_font(11));
    // The combo box's own delegate draws its rows as menu items in the platform's colours; a
    // styled delegate draws them from the list's item rules.
    selector->setItemDelegate(new QStyledItemDelegate(selector));
    selector->view()->setFont(panel_font(11));
    selector->setFixedHeight(HEIGHT);
    selector->setFocusPolicy(Qt::TabFocus);
    return selector;
}

}  // namespace quillet::panel
