#include "panel/look/styles.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace quillet::panel {

namespace {

constexpr QLatin1StringView TRANSPARENT { "transparent" };
constexpr QLatin1StringView WHITE { "#FFFFFF" };

QString button_style(QLatin1StringView face, QLatin1StringView text, QLatin1StringView hover,
    const QString& border, int radius)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: %4px;"
                          " padding: 0px; }"
                          " QPushButton:hover { background: %5; }")
        .arg(face, text, border, QString::number(radius), hover);
}

}  // namespace

QString flat_button_style(QLatin1StringView text, QLatin1StringView hover, int radius)
{
    return button_style(TRANSPARENT, text, hover, QStringLiteral("none"), radius);
}

QString outlined_button_style(
    QLatin1StringView outline, QLatin1StringView text, QLatin1StringView hover, int radius)
{
    return button_style(TRANSPARENT, text, hover, QStringLiteral("1px solid ") + outline, radius);
}

QString primary_button_style(int radius, QLatin1StringView face, QLatin1StringView hover)
{
    return button_style(face, WHITE, hover, QStringLiteral("none"), radius);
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
    auto* label = new QLabel(text);
    label->setObjectName(object_name);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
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
