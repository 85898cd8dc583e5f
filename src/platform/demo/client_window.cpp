#include "platform/demo/client_window.h"

#include <algorithm>
#include <cmath>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "common/text.h"
#include "platform/sim/window_painter.h"

namespace quillet::platform {

namespace {

constexpr int CUSTOMER_WIDTH = 240;
constexpr int CUSTOMER_HEIGHT = 26;
constexpr int CUSTOMER_MARGIN = 10;

QRect screen_rect(const RectF& frame)
{
    return { static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
        static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)) };
}

// The customer speaks under the name of the chat's last other speaker; a chat without one
// shows the message under its title.
std::optional<std::string> customer_name(const SceneChat& chat)
{
    const auto last = std::find_if(chat.messages.rbegin(), chat.messages.rend(),
        [](const SceneMessage& message) { return !message.own && message.sender; });
    return last == chat.messages.rend() ? std::nullopt : last->sender;
}

}  // namespace

ClientWindow::ClientWindow(SimulatedDesktop& desktop, const ClientWindowView& view)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , desktop_(desktop)
    , customer_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("demo_client_window"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    customer_->setObjectName(QStringLiteral("customer_says"));
    customer_->setPlaceholderText(QStringLiteral("客户说…"));
    customer_->setToolTip(QStringLiteral("以客户的身份发一条消息到这个会话"));
    connect(customer_, &QLineEdit::returnPressed, this, &ClientWindow::send_customer_message);
    show_view(view);
}

void ClientWindow::show_view(const ClientWindowView& view)
{
    const bool activated = view.activations != view_.activations;
    view_ = view;
    setWindowTitle(QString::fromStdString(view_.title));
    layout_ = lay_out_chat_window(view_.kind, view_.chat, view_.input, view_.frame.width, view_.frame.height);
    customer_->setEnabled(view_.chat_open);
    const QRect rect = screen_rect(view_.frame);
    if (geometry() != rect)
        setGeometry(rect);
    if (activated)
        raise();
    update();
}

void ClientWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_chat(painter, layout_, view_.frame.width, view_.frame.height, 1);
}

void ClientWindow::resizeEvent(QResizeEvent*)
{
    customer_->setGeometry(
        width() - CUSTOMER_WIDTH - CUSTOMER_MARGIN, CUSTOMER_MARGIN, CUSTOMER_WIDTH, CUSTOMER_HEIGHT);
}

// The pointer goes to the simulator as the user's own mouse: a press activates the client and,
// in the top band, starts a drag that moves the scene's window; the desktop's change then moves
// this one. The panel's drag follow hears the same events through its global mouse monitor.
void ClientWindow::user_mouse(MouseEventType type, const QMouseEvent& event)
{
    if ((type == MouseEventType::LeftMouseDragged ? event.buttons() : event.button()) & Qt::LeftButton) {
        const QPointF point = event.globalPosition();
        desktop_.user_mouse(type, { point.x(), point.y() });
    }
}

void ClientWindow::mousePressEvent(QMouseEvent* event)
{
    user_mouse(MouseEventType::LeftMouseDown, *event);
}

void ClientWindow::mouseMoveEvent(QMouseEvent* event)
{
    user_mouse(MouseEventType::LeftMouseDragged, *event);
}

void ClientWindow::mouseReleaseEvent(QMouseEvent* event)
{
    user_mouse(MouseEventType::LeftMouseUp, *event);
}

void ClientWindow::send_customer_message()
{
    const std::string text = customer_->text().toStdString();
    if (!text::has_non_space(text))
        return;
    SceneMessage message;
    message.sender = customer_name(view_.chat);
    message.time = view_.chat.now;
    message.text = text;
    if (desktop_.receive_message(view_.pid, message))
        customer_->clear();
}

}  // namespace quillet::platform
