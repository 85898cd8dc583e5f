#include "panel/window/keyboard_focus.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace quillet::panel {

namespace {

void set_input_focus(xcb_connection_t* connection, const QWindow* window)
{
    xcb_set_input_focus(
        connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// Asks for the focus once the window it watches is on the screen (the server refuses the focus
// for a window that is not), then goes.
class FocusWhenExposed : public QObject {
public:
    FocusWhenExposed(xcb_connection_t* connection, QWindow* window)
        : QObject(window)
        , connection_(connection)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            set_input_focus(connection_, window);
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    xcb_connection_t* connection_;
};

}  // namespace

void take_keyboard_focus(QWidget* window)
{
    window->raise();
    window->activateWindow();
    // Other platforms (offscreen among them) may answer for X11 too, without a connection.
    if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    QWindow* handle = window->windowHandle();
    if (connection == nullptr || handle == nullptr)
        return;
    if (handle->isExposed())
        set_input_focus(connection, handle);
    else
        new FocusWhenExposed(connection, handle);
}

}  // namespace quillet::panel
