#include "panel/look/styles.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "panel/look/wrapped_label.h"

namespace quillet::panel {

namespace {

constexpr QLatin1StringView TRANSPARENT { "transparent" };
constexpr QLatin1StringView WHITE { "#FFFFFF" };

// A filled face washed halfway towards white: plainly the same button, plainly not pressable.
QString washed(QLatin1StringView face)
{
    const QColor colour(face);
    const auto half_way = [](int channel) { return (channel + 255) / 2; };
    return QColor(half_way(colour.red()), half_way(colour.green()), half_way(colour.blue())).name();
}

// `disabled_face` and `disabled_text` hold while the button is disabled; hovering it changes
// nothing then.
QString button_style(QLatin1StringView face, QLatin1StringView text, QLatin1StringView hover,
    const QString& border, int radius, const QString& disabled_face, QLatin1StringView disabled_text)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: %4px;"
                          " padding: 0px; }"
                          " QPushButton:hover { background: %5; }"
                          " QPushButton:disabled { background: %6; color: %7; border-color: %8; }")
        .arg(face, text, border, QString::number(radius), hover, disabled_face, disabled_text, BORDER);
}

QLabel* dress_label(QLabel* label, const QString& object_name, QLatin1StringView colour, const QFont& font)
{
    label->setObjectName(object_name);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

QString flat_button_style(QLatin1StringView text, QLatin1StringView hover, int radius)
{
    return button_style(TRANSPARENT, text, hover, QStringLiteral("none"), radius, TRANSPARENT, TEXT_DISABLED);
}

QString outlined_button_style(
    QLatin1StringView outline, QLatin1StringView text, QLatin1StringView hover, int radius)
{
    return button_style(
        TRANSPARENT, text, hover, QStringLiteral("1px solid ") + outline, radius, TRANSPARENT, TEXT_DISABLED);
}

QString primary_button_style(int radius, QLatin1StringView face, QLatin1StringView hover)
{
    return button_style(face, WHITE, hover, QStringLiteral("none"), radius, washed(face), WHITE);
}

QPushButton* make_button(
    const QString& label, const QString& style, const QFont& font, QSize size, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setStyleSheet(style);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    if (size.isValid())
        button->setFixedSize(size);
    else
        button->setFixedSize(button->sizeHint());
    return button;
}

void stretch_across(QPushButton* button)
{
    button->setMinimumWidth(0);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QLabel* make_label(
    const QString& object_name, const QString& text, QLatin1StringView colour, const QFont& font)
{
    return dress_label(new QLabel(text), object_name, colour, font);
}

QLabel* make_wrapped_label(
    const QString& object_name, const QString& text, QLatin1StringView colour, const QFont& font)
{
    return dress_label(new WrappedLabel(text), object_name, colour, font);
}

QFrame* make_fill(const QString& object_name, QLatin1StringView colour)
{
    auto* frame = new QFrame;
    frame->setObjectName(object_name);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: none; }").arg(object_name, colour));
    return frame;
}

}  // namespace quillet::panel
