// The one-line input dialog: a prompt, a field, "确认" and "取消" in its header.
#pragma once

#include <optional>

#include "panel/notices/dialog_frame.h"

class QLineEdit;

namespace quillet::panel {

class InputDialog : public DialogFrame {
    Q_OBJECT
public:
    InputDialog(QWidget* parent, const QString& title, const QString& prompt);

    // Shows the dialog and waits; the field's text exactly as typed when confirmed (callers
    // trim it), none when cancelled, escaped or closed.
    std::optional<QString> get_input();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* field_;
};

}  // namespace quillet::panel
