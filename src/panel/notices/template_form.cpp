/*
 * Builds one labelled field per name and hands back their trimmed texts once the form is
 * confirmed. The constructor fills fields_ in the order of the names, and get_values() reads it in
 * that same order. first_empty() scans it too, both to pick the field focused on showing and to
 * hold back accept().
 */
#include "panel/notices/template_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "panel/look/fonts.h"

namespace quillet::panel {

namespace {

constexpr int WIDTH = 380;
constexpr int BASE_HEIGHT = 96;  // header, prompt and margins
constexpr int ROW_HEIGHT = 62;  // a name above its field
constexpr QSize BUTTON { 60, 28 };
// The window manager settles the new window's focus first; asking earlier may be undone.
constexpr int FOCUS_DELAY_MS = 80;

}  // namespace

// The height grows with the names: two of them give 96 + 62 * 2 = 220.
TemplateForm::TemplateForm(QWidget* parent, const QStringList& names, const QStringList& prefill)
    : DialogFrame(parent, QStringLiteral("填写变量"),
        QSize(WIDTH, BASE_HEIGHT + ROW_HEIGHT * static_cast<int>(names.size())))
{
    add_to_header(make_cancel_button(QStringLiteral("取消"), BUTTON), 10);
    add_to_header(make_confirm_button(QStringLiteral("发送"), BUTTON), 10);
    add_inset(body(),
        make_label(QStringLiteral("template_prompt"), QStringLiteral("发送前请填写消息中的变量："), TEXT_SUB,
            panel_font(12)),
        16, 12, 16, 2);
    for (qsizetype i = 0; i < names.size(); ++i) {
        add_inset(body(), make_label(QStringLiteral("template_name"), names[i], TEXT_MAIN, panel_font(12)),
            16, 8, 16, 4);
        QLineEdit* field = make_dialog_field(QStringLiteral("template_field"));
        set_spoken(field, names[i]);
        // `prefill` may be shorter than `names`; the fields past its end start empty.
        field->setText(i < prefill.size() ? prefill[i] : QString());
        add_inset(body(), field, 16, 0, 16, 0);
        fields_.push_back(field);
    }
    body()->addStretch(1);
}

std::optional<QStringList> TemplateForm::get_values()
{
    if (run() != QDialog::Accepted)
        return std::nullopt;
    QStringList values;
    for (const QLineEdit* field : fields_)
        values.append(field->text().trimmed());
    return values;
}

void TemplateForm::showEvent(QShowEvent* event)
{
    DialogFrame::showEvent(event);
    // With every field prefilled the first one gets the focus. front() needs a field to return, so
    // the form must be given at least one name.
    QLineEdit* focus = first_empty() ? first_empty() : fields_.front();
    // The field is the timer's context object, so the call is dropped if the form is destroyed
    // within the delay.
    QTimer::singleShot(FOCUS_DELAY_MS, focus, [focus] { focus->setFocus(Qt::OtherFocusReason); });
}

void TemplateForm::accept()
{
    // Spaces alone count as empty here, matching the trimming in get_values().
    if (QLineEdit* empty = first_empty()) {
        empty->setFocus(Qt::OtherFocusReason);
        return;
    }
    DialogFrame::accept();
}

QLineEdit* TemplateForm::first_empty() const
{
    for (QLineEdit* field : fields_)
        if (field->text().trimmed().isEmpty())
            return field;
    return nullptr;
}

}  // namespace quillet::panel
