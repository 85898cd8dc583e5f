// The frame a popup menu draws inside the panel window: its rows, and its closing on a press
// outside it or on Escape, listened for on the whole panel window once the menu has settled.
#pragma once

#include <functional>

#include <QFrame>

class QVBoxLayout;

namespace quillet::panel {

enum class CommandState { normal, disabled };

class MenuFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 228;
    // The press that opened the menu must not close it again.
    static constexpr int LISTEN_DELAY_MS = 100;

    explicit MenuFrame(QWidget* root);

    void add_command(const QString& label, std::function<void()> action, CommandState state);
    void add_separator();
    void add_footer(const QString& text);

    // Shows the frame at `top_left` of the root, above every other widget there.
    void open(QPoint top_left);
    // Stops listening and removes the frame; harmless when already closed.
    void close_menu();
    bool listening() const { return listening_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void start_listening();
    void choose(const std::function<void()>& action);

    QVBoxLayout* rows_;
    bool listening_ = false;
    bool closed_ = false;
};

}  // namespace quillet::panel
