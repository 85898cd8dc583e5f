#include "screen_grab.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace quillet::screenshots {

namespace {

constexpr int WAIT_MS = 30000;

QList<QWidget*> shown_windows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            windows.append(widget);
    return windows;
}

// The part of the screen our windows cover.
QRegion covered(const QList<QWidget*>& windows)
{
    QRegion region;
    for (QWidget* window : windows)
        region += window->geometry();
    return region;
}

// Only what our windows cover, on a transparent ground: a dialog wider than the panel leaves
// corners of the bounding rectangle that show the bare desktop (black on a virtual display).
QPixmap clipped_to_windows(const QPixmap& screen, const QList<QWidget*>& windows, const QRect& area)
{
    QPixmap picture(area.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setClipRegion(covered(windows).translated(-area.topLeft()));
    painter.drawPixmap(0, 0, screen);
    return picture;
}

// Without a screen to read (the offscreen platform), each window draws itself; the panel first,
// so that dialogs, popups and lists come out on top of it.
QPixmap draw_windows(const QList<QWidget*>& windows, const QRect& area)
{
    QPixmap picture(area.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (QWidget* window : windows)
        if (window->objectName() == QLatin1StringView("panel"))
            painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    for (QWidget* window : windows)
        if (window->objectName() != QLatin1StringView("panel"))
            painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    return picture;
}

}  // namespace

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool settle_until(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(WAIT_MS);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        settle(20);
    }
    return true;
}

bool grab_windows(const QString& file)
{
    const QList<QWidget*> windows = shown_windows();
    QRect area;
    for (QWidget* window : windows)
        area = area.united(window->geometry());
    if (area.isEmpty())
        return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap grabbed
        = screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()) : QPixmap();
    const QPixmap picture
        = grabbed.isNull() ? draw_windows(windows, area) : clipped_to_windows(grabbed, windows, area);
    return picture.save(file, "PNG");
}

bool grab_screen(const QString& file)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    return !picture.isNull() && picture.save(file, "PNG");
}

}  // namespace quillet::screenshots
