/*
 * Puts up the panel's modal questions and alerts and forwards toasts and inline errors to their
 * hosts. Each modal call first tries take_dialog_answer with its title and message, and a queued
 * answer ends the call before a dialog is built. Otherwise it lowers the panel with a
 * TopmostPause, builds the dialog on the stack over root_ and returns once that dialog has its
 * result.
 */
#include "panel/notices/notices.h"

#include "panel/notices/confirm_dialog.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/input_dialog.h"
#include "panel/notices/template_form.h"
#include "panel/notices/topmost.h"
#include "panel/window/placement.h"

namespace quillet::panel {

Notices::Notices(QWidget* root)
    : root_(root)
    , toasts_(root)
    , errors_(new InlineErrorHost(root))
{
}

std::optional<QString> Notices::ask_input(const QString& title, const QString& prompt)
{
    // An accepted answer with empty text still returns an empty string; only a refused one returns
    // nullopt, so callers can tell the two apart.
    if (const auto answer = take_dialog_answer(title, prompt))
        return answer->accepted ? std::optional<QString>(answer->text) : std::nullopt;
    // Declared before the dialog so that it is destroyed after it: the panel goes back on top only
    // once the dialog is gone.
    const TopmostPause pause(root_->window());
    InputDialog dialog(root_, title, prompt);
    return dialog.get_input();
}

bool Notices::ask_yesno(const QString& title, const QString& message, bool destructive)
{
    if (const auto answer = take_dialog_answer(title, message))
        return answer->accepted;
    const TopmostPause pause(root_->window());
    ConfirmDialog dialog(root_, title, message, QStringLiteral("确认"), QStringLiteral("取消"), destructive);
    return dialog.get_result();
}

std::optional<QStringList> Notices::ask_template_values(const QStringList& names, const QStringList& prefill)
{
    // The joined names serve as the message of the lookup. A queued text "a\nb" returns the two
    // values "a" and "b", in the order of the names.
    if (const auto answer = take_dialog_answer(QStringLiteral("填写变量"), names.join(QStringLiteral("、"))))
        return answer->accepted ? std::optional<QStringList>(answer->text.split(QLatin1Char('\n')))
                                : std::nullopt;
    const TopmostPause pause(root_->window());
    TemplateForm form(root_, names, prefill);
    return form.get_values();
}

void Notices::show_warning(const QString& message)
{
    show_alert(QStringLiteral("提示"), message, AlertLevel::warning);
}

void Notices::show_info(const QString& title, const QString& message)
{
    show_alert(title, message, AlertLevel::info);
}

void Notices::show_alert(const QString& title, const QString& message, AlertLevel level)
{
    // An alert has no result, so a queued answer ends it whether it was accepted or not.
    if (take_dialog_answer(title, message))
        return;
    const TopmostPause pause(root_->window());
    AlertDialog dialog(root_, title, message, level);
    dialog.wait();
}

void Notices::show_toast(
    const QString& message, int duration_ms, const QString& action_label, std::function<void()> action)
{
    toasts_.show_toast(message, duration_ms, action_label, std::move(action));
}

void Notices::show_inline_error(
    const QString& message, std::function<void()> retry, const QString& retry_label)
{
    // The QPointer turns null once the host is destroyed, which makes a late call do nothing.
    if (errors_)
        errors_->show_error(message, std::move(retry), retry_label);
}

void Notices::hide_inline_error()
{
    if (errors_)
        errors_->hide_error();
}

QWidget* Notices::current_inline_error() const
{
    return errors_ ? errors_->bar() : nullptr;
}

void Notices::place_inline_error_host(QWidget* view, QBoxLayout* layout, int index)
{
    if (errors_)
        errors_->add_place(view, layout, index);
}

void Notices::center_on_root(QWidget* window, int w, int h)
{
    dialog_center(window, root_, w, h);
}

}  // namespace quillet::panel
