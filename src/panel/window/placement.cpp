#include "panel/window/placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPoint>
#include <QWidget>

namespace quillet::panel {

namespace {

// Half of v rounded toward minus infinity, so a parent smaller than the window still centres.
int floor_half(int v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

}  // namespace

void dialog_center(QWidget* window, QWidget* parent, int w, int h)
{
    if (parent) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Client areas on both sides: the parent's is what the agent sees as the panel.
        const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
        window->setGeometry(origin.x() + floor_half(parent->width() - w),
            origin.y() + floor_half(parent->height() - h), w, h);
    } else {
        window->resize(w, h);
    }
    window->show();
}

}  // namespace quillet::panel
