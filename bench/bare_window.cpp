// The start-up benchmark's anchor: the least a Qt Widgets program does to put a window on the
// screen, an empty QWidget of the panel's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(420, 600);
    window.show();
    return QApplication::exec();
}
