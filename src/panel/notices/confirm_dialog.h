// The confirmation dialog: a message and two buttons; a destructive confirm button is red.
#pragma once

#include "panel/notices/dialog_frame.h"

namespace quillet::panel {

class ConfirmDialog : public DialogFrame {
    Q_OBJECT
public:
    ConfirmDialog(QWidget* parent, const QString& title, const QString& message,
        const QString& confirm_label = QStringLiteral("确认"),
        const QString& cancel_label = QStringLiteral("取消"), bool destructive = false);

    // Shows the dialog and waits; true only when confirmed.
    bool get_result();
};

}  // namespace quillet::panel
