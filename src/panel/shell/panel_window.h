// The panel's top-level window: titled "Quillet", always on top, 420 wide and as tall as the
// agent likes, the header over a rule over whichever view is shown. The views never change its
// height: what they need beyond it is theirs to fit.
#pragma once

#include <functional>

#include <QWidget>

class QVBoxLayout;

namespace quillet::panel {

inline constexpr int PANEL_WIDTH = 420;
inline constexpr int PANEL_DEFAULT_HEIGHT = 600;

class PanelWindow : public QWidget {
public:
    PanelWindow();

    // Adds the header, then the rule below it.
    void set_header(QWidget* header);
    // Adds a view below the header; it fills the rest of the window while it is shown.
    void add_view(QWidget* view);
    // The window's close request (its close button) runs this instead of closing the window.
    void on_close_request(std::function<void()> handler) { close_request_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* column_;
    std::function<void()> close_request_;
};

}  // namespace quillet::panel
