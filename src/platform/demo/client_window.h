// One simulated client's main window as a real top-level window of the demo: drawn from the
// desktop's state with the simulator's own painter, dragged by its top band through the
// simulator's user mouse, and with a field where the customer's words are typed into the chat.
#pragma once

#include <cstdint>

#include <QWidget>

#include "platform/sim/chat_layout.h"
#include "platform/sim/simulated_desktop.h"

class QLineEdit;

namespace quillet::platform {

class ClientWindow : public QWidget {
public:
    ClientWindow(SimulatedDesktop& desktop, const ClientWindowView& view);

    // Takes the desktop's latest view of the window: its place and what it shows; an activation
    // of the client since the last view raises the window.
    void show_view(const ClientWindowView& view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void user_mouse(MouseEventType type, const QMouseEvent& event);
    void send_customer_message();

    SimulatedDesktop& desktop_;
    ClientWindowView view_;
    ChatLayout layout_;
    QLineEdit* customer_;
};

}  // namespace quillet::platform
