#include "panel/notices/confirm_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quillet::panel {

namespace {

constexpr QSize SIZE { 380, 168 };
constexpr QSize BUTTON { 80, 32 };
constexpr Shade DANGER { "#E53E3E", "#FF6B6B" };
constexpr Shade DANGER_H { "#C53030", "#FF8E8E" };

}  // namespace

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title, const QString& message,
    const QString& confirm_label, const QString& cancel_label, bool destructive)
    : DialogFrame(parent, title, SIZE)
{
    add_inset(body(), make_dialog_message(message, 336), 16, 16, 16, 12);
    QHBoxLayout* footer = add_footer_row();

    // Cancel goes in first and so stands left of confirm, which ends the row.
    footer->addWidget(make_cancel_button(cancel_label, BUTTON));
    const ButtonStyle style
        = destructive ? primary_button_style(8, DANGER, DANGER_H) : primary_button_style();
    footer->addWidget(make_confirm_button(confirm_label, BUTTON, style));
    // Comes after the footer, because the height needed includes the button row.
    grow_to_fit();
}

bool ConfirmDialog::get_result()
{
    return run() == QDialog::Accepted;
}

}  // namespace quillet::panel
