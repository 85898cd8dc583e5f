// The panel's push button, drawn by itself from a `ButtonStyle`: a rounded face, an optional
// 1-pixel outline and the text, each with its hovered and disabled colours, and a ring while it
// has the keyboard focus. Drawing it here keeps the style-sheet engine out of the panel's first
// frame.
#pragma once

#include <QColor>
#include <QPushButton>

namespace quillet::panel {

struct ButtonStyle {
    QColor face { Qt::transparent };
    QColor text;
    QColor hover;  // the face under the pointer; none: the face stays
    QColor outline;  // none: no outline
    int radius = 8;
    QColor disabled_face { Qt::transparent };
    QColor disabled_text;
    QColor disabled_outline;  // none: the outline stays
    Qt::Alignment alignment = Qt::AlignCenter;
    int inset = 0;  // between the outline and the text, left and right
};

class PanelButton : public QPushButton {
public:
    PanelButton(const QString& text, const ButtonStyle& style, QWidget* parent = nullptr);

    void set_style(const ButtonStyle& style);

    // Its text and outline, nothing more (as a style sheet with no padding sized it).
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Once Tab brought the focus, Return presses it as Space does, wherever it sits; a focus that
    // came otherwise (a window or dialog giving its first widget the focus) leaves Return to the
    // window.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int outline_width() const { return style_.outline.isValid() ? 1 : 0; }

    ButtonStyle style_;
    bool focus_from_keys_ = false;  // the ring shows only then
};

}  // namespace quillet::panel
