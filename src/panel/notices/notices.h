// Notices: how the panel talks to the agent — the modal input, confirm and alert dialogs, the
// toast and the inline error bar — and the centring of other windows over the panel.
#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "panel/notices/alert_dialog.h"
#include "panel/notices/inline_error.h"
#include "panel/notices/toast.h"

class QBoxLayout;
class QWidget;

namespace quillet::panel {

class Notices {
public:
    // `root` is the panel window; toasts are drawn over it and dialogs centred on it.
    explicit Notices(QWidget* root);

    // The dialogs wait for the agent (or take a queued answer, see dialog_answers.h). The panel
    // stops being always on top while one is open.
    std::optional<QString> ask_input(const QString& title, const QString& prompt);
    bool ask_yesno(const QString& title, const QString& message, bool destructive = false);
    // The values of a message's variables, one per name, `prefill` given first; none when the
    // agent cancelled. A queued answer gives them as lines of its text.
    std::optional<QStringList> ask_template_values(const QStringList& names, const QStringList& prefill);
    void show_warning(const QString& message);
    void show_info(const QString& title, const QString& message);

    void show_toast(const QString& message, int duration_ms = 0, const QString& action_label = {},
        std::function<void()> action = {});
    QWidget* current_toast() const { return toasts_.current(); }

    void show_inline_error(const QString& message, std::function<void()> retry = {},
        const QString& retry_label = QStringLiteral("重试"));
    void hide_inline_error();
    QWidget* current_inline_error() const;
    // Where the bar appears in `view`: each view calls this once with its layout and an index
    // (the draft view's just above its draft box). The bar follows the agent into the view shown.
    void place_inline_error_host(QWidget* view, QBoxLayout* layout, int index);

    // Sizes the hidden `window` of another view to w × h, centres it over the panel, shows it.
    void center_on_root(QWidget* window, int w, int h);

private:
    void show_alert(const QString& title, const QString& message, AlertLevel level);

    QWidget* root_;
    ToastHost toasts_;
    QPointer<InlineErrorHost> errors_;
};

}  // namespace quillet::panel
