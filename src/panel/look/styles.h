// Looks of the panel's recurring widget kinds (flat, outlined and primary buttons, coloured
// labels, plain coloured fills), so that views state colours and sizes. Every button style has a
// disabled look: `TEXT_DISABLED` text on a transparent face, or a filled face washed towards
// the ground. None of them uses a style sheet: the panel's first frame is drawn without that engine.
#pragma once

#include <QFont>
#include <QLatin1StringView>
#include <QSize>
#include <QString>

#include "panel/look/palette.h"
#include "panel/look/panel_button.h"

class QFrame;
class QLabel;
class QWidget;

namespace quillet::panel {

// Transparent face that takes `hover` under the pointer.
ButtonStyle flat_button_style(QLatin1StringView text, QLatin1StringView hover, int radius = 8);

// Transparent face with a 1-pixel outline.
ButtonStyle outlined_button_style(
    QLatin1StringView outline, QLatin1StringView text, QLatin1StringView hover, int radius = 8);

// Filled face with `ON_FILL` text (white, in the light).
ButtonStyle primary_button_style(
    int radius = 8, QLatin1StringView face = PRIMARY, QLatin1StringView hover = PRIMARY_H);

// A button that takes the keyboard focus from Tab alone (a click leaves the keys where they were),
// sized `size`, or to its text when `size` is invalid; named for a screen reader by `set_label`.
PanelButton* make_button(const QString& label, const ButtonStyle& style, const QFont& font, QSize size = {},
    QWidget* parent = nullptr);

// What a screen reader says for a button labelled `label`: the label without its glyphs ("⊕ 添加话术"
// says "添加话术"); empty for a label of glyphs alone, which needs a name of its own.
QString spoken_label(const QString& label);

// Sets `button`'s label and the name a screen reader says for it: `spoken`, else the label without
// its glyphs.
void set_label(QPushButton* button, const QString& label, const QString& spoken = {});

// Names `widget` for a screen reader: what it is and, if it says more, what it does.
void set_spoken(QWidget* widget, const QString& name, const QString& description = {});

// Lets a button made to its text's width take the whole width its layout gives it.
void stretch_across(QPushButton* button);

// Draws `widget`'s text (a label's, a line's) in `colour` in every state.
void set_text_colour(QWidget* widget, const QColor& colour);

// A left-aligned label in `colour` on a transparent ground.
QLabel* make_label(
    const QString& object_name, const QString& text, QLatin1StringView colour, const QFont& font);

// The same, wrapping its text over as many lines as it needs, breaking inside a word (a path)
// only where a line has no better break.
QLabel* make_wrapped_label(
    const QString& object_name, const QString& text, QLatin1StringView colour, const QFont& font);

// Paints `widget`'s whole ground in `colour` before its contents.
void fill_background(QWidget* widget, const QColor& colour);

// A frame painted all over in `colour` (rules, strips, backgrounds), named `object_name`.
QFrame* make_fill(const QString& object_name, QLatin1StringView colour);

}  // namespace quillet::panel
