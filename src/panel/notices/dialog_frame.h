// The frame the panel's three modal dialogs share: a fixed-size top-level window with a header
// bar holding the title, a rule, and a body; Return and Escape drive it whatever has the focus.
#pragma once

#include <QDialog>
#include <QSize>

#include "panel/look/layout_helpers.h"
#include "panel/look/styles.h"

class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quillet::panel {

class DialogFrame : public QDialog {
    Q_OBJECT
public:
    DialogFrame(QWidget* parent, const QString& title, QSize size);

protected:
    // Centres the dialog over its parent, shows it and waits in a nested event loop until it
    // is closed; QDialog::Accepted when confirmed.
    int run();

    // Adds `widget` at the right end of the header, 4 after the previous one and `right_inset`
    // from the window's edge.
    void add_to_header(QWidget* widget, int right_inset);
    QVBoxLayout* body() const { return body_; }
    // A row at the foot of the body whose widgets, added left to right, sit at its right end.
    QHBoxLayout* add_footer_row();

    // Makes the dialog taller when its contents need more than its usual height (a message of
    // several lines), instead of losing their last lines; called once the body is filled.
    void grow_to_fit();

    // "dialog_confirm": accepts the dialog; white bold 12 on `style`'s face.
    QPushButton* make_confirm_button(
        const QString& label, QSize size, const ButtonStyle& style = primary_button_style());
    // "dialog_cancel": rejects the dialog; outlined, size 12.
    QPushButton* make_cancel_button(const QString& label, QSize size);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* header_;
    QVBoxLayout* body_;
};

// The message of a confirm or alert dialog: left-aligned, wrapped at `wrap`, a long path too.
QWidget* make_dialog_message(const QString& text, int wrap);

// A dialog's one-line field: 34 high, a rounded outline on the surface colour.
QLineEdit* make_dialog_field(const QString& object_name);

}  // namespace quillet::panel
