// The form that asks for the values of a message's placeholders before it is sent: one field per
// name, prefilled with the value used last, "发送" only once every field holds a value.
#pragma once

#include <optional>
#include <vector>

#include <QStringList>

#include "panel/notices/dialog_frame.h"

class QLineEdit;

namespace quillet::panel {

class TemplateForm : public DialogFrame {
    Q_OBJECT
public:
    TemplateForm(QWidget* parent, const QStringList& names, const QStringList& prefill);

    // Shows the form and waits: the values in the order of the names, trimmed; none when
    // cancelled, escaped or closed.
    std::optional<QStringList> get_values();

protected:
    void showEvent(QShowEvent* event) override;
    // Confirming with a field left empty puts the focus there instead.
    void accept() override;

private:
    QLineEdit* first_empty() const;

    std::vector<QLineEdit*> fields_;
};

}  // namespace quillet::panel
