#include "panel/look/styles.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "panel/look/wrapped_label.h"

namespace quillet::panel {

namespace {

// A filled face washed halfway towards the ground (white, in the light): plainly the same button,
// plainly not pressable.
QColor washed(QLatin1StringView face)
{
    const QColor colour(face);
    const QColor ground(SURFACE);
    const auto half_way = [](int channel, int towards) { return (channel + towards) / 2; };
    return { half_way(colour.red(), ground.red()), half_way(colour.green(), ground.green()),
        half_way(colour.blue(), ground.blue()) };
}

QLabel* dress_label(QLabel* label, const QString& object_name, QLatin1StringView colour, const QFont& font)
{
    label->setObjectName(object_name);
    label->setFont(font);
    set_text_colour(label, QColor(colour));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

ButtonStyle flat_button_style(QLatin1StringView text, QLatin1StringView hover, int radius)
{
    ButtonStyle style;
    style.text = QColor(text);
    style.hover = QColor(hover);
    style.radius = radius;
    // disabled_face keeps its transparent default, so a disabled flat button is text alone.
    style.disabled_text = QColor(TEXT_DISABLED);
    return style;
}

ButtonStyle outlined_button_style(
    QLatin1StringView outline, QLatin1StringView text, QLatin1StringView hover, int radius)
{
    // Starts from the flat style, so face, hover and disabled text stay the same for both kinds.
    ButtonStyle style = flat_button_style(text, hover, radius);
    style.outline = QColor(outline);
    style.disabled_outline = QColor(BORDER);
    return style;
}

ButtonStyle primary_button_style(int radius, QLatin1StringView face, QLatin1StringView hover)
{
    ButtonStyle style;
    style.face = QColor(face);
    style.text = QColor(ON_FILL);
    style.hover = QColor(hover);
    style.radius = radius;
    style.disabled_face = washed(face);
    style.disabled_text = QColor(ON_FILL);
    return style;
}

PanelButton* make_button(
    const QString& label, const ButtonStyle& style, const QFont& font, QSize size, QWidget* parent)
{
    auto* button = new PanelButton(label, style, parent);
    button->setFont(font);
    button->setFocusPolicy(Qt::TabFocus);
    set_label(button, label);
    button->setAutoDefault(false);
    if (size.isValid())
        button->setFixedSize(size);
    else
        button->setFixedSize(button->sizeHint());
    return button;
}

QString spoken_label(const QString& label)
{
    QString spoken;
    for (const char32_t code : label.toUcs4()) {
        const QChar::Category category = QChar::category(code);
        const bool glyph = category == QChar::Symbol_Math || category == QChar::Symbol_Other
            || category == QChar::Symbol_Modifier || category == QChar::Symbol_Currency;
        if (!glyph)
            spoken += QString::fromUcs4(&code, 1);
    }
    return spoken.simplified();
}

void set_label(QPushButton* button, const QString& label, const QString& spoken)
{
    button->setText(label);
    // A plain label is its own name, also after it changes.
    const QString said = spoken.isEmpty() ? spoken_label(label) : spoken;
    button->setAccessibleName(said == label ? QString() : said);
}

void set_spoken(QWidget* widget, const QString& name, const QString& description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

void stretch_across(QPushButton* button)
{
    // Undoes only the width that make_button fixed; the height keeps its equal minimum and
    // maximum.
    button->setMinimumWidth(0);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void set_text_colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and line edits with Text, so both are set. setColor without a
    // colour group covers the disabled and inactive groups too.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* make_label(
    const QString& object_name, const QString& text, QLatin1StringView colour, const QFont& font)
{
    // The label has no parent yet; the layout it is added to supplies one.
    return dress_label(new QLabel(text), object_name, colour, font);
}

QLabel* make_wrapped_label(
    const QString& object_name, const QString& text, QLatin1StringView colour, const QFont& font)
{
    return dress_label(new WrappedLabel(text), object_name, colour, font);
}

void fill_background(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this flag the palette
    // change would not show.
    widget->setAutoFillBackground(true);
}

QFrame* make_fill(const QString& object_name, QLatin1StringView colour)
{
    auto* frame = new QFrame;
    frame->setObjectName(object_name);
    fill_background(frame, QColor(colour));
    return frame;
}

}  // namespace quillet::panel
