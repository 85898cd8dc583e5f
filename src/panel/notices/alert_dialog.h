// The alert dialog: a message with "确认"; the warning level adds an orange strip on top.
#pragma once

#include "panel/notices/dialog_frame.h"

namespace quillet::panel {

enum class AlertLevel { info, warning };

class AlertDialog : public DialogFrame {
    Q_OBJECT
public:
    AlertDialog(
        QWidget* parent, const QString& title, const QString& message, AlertLevel level = AlertLevel::info);

    // Shows the dialog and waits until it is closed by any means.
    void wait();
};

}  // namespace quillet::panel
