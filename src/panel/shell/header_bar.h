// The panel's header bar: the status dot and client selector on the left; the snap toggle, the
// view toggle and the overflow button "⋯" on the right. What they do is wired by the panel.
#pragma once

#include <QFrame>

class QComboBox;
class QPushButton;

namespace quillet::panel {

class PanelButton;

class HeaderBar : public QFrame {
public:
    static constexpr int HEIGHT = 50;

    explicit HeaderBar(QWidget* parent = nullptr);

    PanelButton* status_dot() const { return status_dot_; }
    QComboBox* client_selector() const { return client_selector_; }
    QPushButton* snap_btn() const { return snap_btn_; }
    QPushButton* view_btn() const { return view_btn_; }
    QPushButton* menu_btn() const { return menu_btn_; }

private:
    PanelButton* status_dot_;
    QComboBox* client_selector_;
    QPushButton* snap_btn_;
    QPushButton* view_btn_;
    QPushButton* menu_btn_;
};

}  // namespace quillet::panel
