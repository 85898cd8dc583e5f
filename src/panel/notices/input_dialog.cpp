#include "panel/notices/input_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "panel/look/fonts.h"

namespace quillet::panel {

namespace {

constexpr QSize SIZE { 380, 158 };
constexpr QSize BUTTON { 60, 28 };
// The window manager settles the new window's focus first; asking earlier may be undone.
constexpr int FOCUS_DELAY_MS = 80;

}  // namespace

InputDialog::InputDialog(QWidget* parent, const QString& title, const QString& prompt)
    : DialogFrame(parent, title, SIZE)
{
    add_to_header(make_cancel_button(QStringLiteral("取消"), BUTTON), 10);
    add_to_header(make_confirm_button(QStringLiteral("确认"), BUTTON), 10);

    add_inset(body(), make_label(QStringLiteral("dialog_prompt"), prompt, TEXT_MAIN, panel_font(12)), 16, 14,
        16, 6);

    field_ = make_dialog_field(QStringLiteral("dialog_field"));
    set_spoken(field_, prompt);
    add_inset(body(), field_, 16, 0, 16, 16);
    body()->addStretch(1);
}

std::optional<QString> InputDialog::get_input()
{
    // Tells cancelling from an empty entry: confirming a blank field returns an empty string, not
    // none.
    if (run() != QDialog::Accepted)
        return std::nullopt;
    return field_->text();
}

void InputDialog::showEvent(QShowEvent* event)
{
    DialogFrame::showEvent(event);
    // With the field as the timer's context, the call is dropped if the field is destroyed within
    // the delay, so the captured pointer is not used after that.
    QTimer::singleShot(FOCUS_DELAY_MS, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

}  // namespace quillet::panel
