// The "权限引导" window: a card per permission with its mark and "去开启" button, and the footer
// button. It only draws; which permission is granted is told to it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QSize>

#include "panel/guides/permission_checks.h"
#include "panel/notices/dialog_frame.h"

class QLabel;

namespace quillet::panel {

inline constexpr QSize PERMISSION_GUIDE_SIZE { 480, 360 };

class PermissionGuideWindow : public DialogFrame {
    Q_OBJECT
public:
    PermissionGuideWindow(QWidget* parent, const std::vector<PermissionStep>& steps);

    // "✓" and a disabled "已开启" when granted; "○" and "去开启" otherwise.
    void show_step_state(const std::string& key, bool granted);
    // "开始使用 ✓" in green once the required permission is there, else "完成".
    void show_footer_state(bool ready);

Q_SIGNALS:
    // The "去开启" of a step was pressed.
    void step_chosen(const QString& key);

private:
    struct Row {
        QLabel* mark;
        PanelButton* button;
    };

    QWidget* make_card(const PermissionStep& step);

    std::map<std::string, Row> rows_;
    PanelButton* footer_ = nullptr;
};

}  // namespace quillet::panel
