#include "panel/notices/topmost.h"

#include <memory>
#include <optional>

#include <QDialog>
#include <QWindow>

namespace quillet::panel {

void set_stays_on_top(QWidget* window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window->windowFlags())
        return;
    // setWindowFlags() would re-parent the widget, which hides a shown window and loses its place
    // on X11; overriding the widget's flags and updating the native window keeps it where it is.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}

TopmostPause::TopmostPause(QWidget* window)
    : window_(window)
    , was_on_top_(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
{
    set_stays_on_top(window_, false);
}

TopmostPause::~TopmostPause()
{
    if (window_)
        set_stays_on_top(window_, was_on_top_);
}

void pause_topmost_while_open(QWidget* window, QDialog* dialog)
{
    // The connection owns the pause: finishing ends it, and so does the dialog's destruction,
    // which drops the connection.
    auto pause = std::make_shared<std::optional<TopmostPause>>(std::in_place, window);
    QObject::connect(dialog, &QDialog::finished, dialog, [pause] { pause->reset(); });
}

}  // namespace quillet::panel
