#include "panel/look/panel_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr int PRESSED_DARKER = 112;  // percent
const QColor PRESSED_FACE(0, 0, 0, 24);  // on a transparent face: a light shadow
constexpr qreal FOCUS_RING = 2;

}  // namespace

PanelButton::PanelButton(const QString& text, const ButtonStyle& style, QWidget* parent)
    : QPushButton(text, parent)
    , style_(style)
{
    setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
}

void PanelButton::set_style(const ButtonStyle& style)
{
    style_ = style;
    // A new outline or inset can change sizeHint, so the layout is told as well as the painter.
    updateGeometry();
    update();
}

QSize PanelButton::sizeHint() const
{
    // Settles the font before it is measured.
    ensurePolished();
    // An empty button is as tall as a short text, and as wide.
    const QSize text_size
        = fontMetrics().size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral("XXXX") : text());
    const int edge = outline_width();
    // With an outline and an inset of 10, a text of 40 x 16 gives 40 + 2 * (1 + 10) = 62 by 16 + 2
    // = 18.
    return { text_size.width() + 2 * (edge + style_.inset), text_size.height() + 2 * edge };
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool hovered = enabled && underMouse() && style_.hover.isValid();
    QColor face = !enabled ? style_.disabled_face : hovered ? style_.hover : style_.face;
    // Held down, the face darkens a little, so that a press shows before the release acts.
    if (enabled && isDown())
        face = face.alpha() > 0 ? face.darker(PRESSED_DARKER) : PRESSED_FACE;
    const int edge = outline_width();
    if (edge > 0) {
        const bool faded = !enabled && style_.disabled_outline.isValid();
        painter.setPen(QPen(faded ? style_.disabled_outline : style_.outline, edge));
        painter.setBrush(face);
        const qreal half = edge / 2.0;
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(half, half, -half, -half), style_.radius - half, style_.radius - half);
    } else if (face.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        painter.drawRoundedRect(QRectF(rect()), style_.radius, style_.radius);
    }
    if (hasFocus() && focus_from_keys_) {
        // Inside a filled face in the face's text colour, else the accent along the edge.
        const bool filled = face.alpha() > 0 && enabled;
        const qreal inset = filled ? FOCUS_RING * 1.5 : FOCUS_RING / 2;
        painter.setPen(QPen(filled ? style_.text : QColor(PRIMARY), FOCUS_RING));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style_.radius - inset,
            style_.radius - inset);
    }
    painter.setPen(enabled ? style_.text : style_.disabled_text);
    const int side = edge + style_.inset;
    painter.drawText(rect().adjusted(side, edge, -side, -edge),
        static_cast<int>(style_.alignment) | Qt::TextShowMnemonic, text());
}

void PanelButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focus_from_keys_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PanelButton::focusInEvent(QFocusEvent* event)
{
    focus_from_keys_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void PanelButton::focusOutEvent(QFocusEvent* event)
{
    focus_from_keys_ = false;
    QPushButton::focusOutEvent(event);
}

}  // namespace quillet::panel
