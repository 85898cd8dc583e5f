// The start-up benchmark's second anchor: the least a window that shows Chinese text does, the
// empty window of the panel's size with one line in the panel's font. Loading and drawing a
// CJK face is most of what separates any such window from the bare one; set against this, the
// panel's start-up shows what its own widgets cost.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "panel/look/fonts.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* line = new QLabel(QStringLiteral("打开聊天后，点底部按钮读取并生成"), &window);
    line->setFont(quillet::panel::panel_font(12));
    line->move(24, 24);
    window.resize(420, 600);
    window.show();
    return QApplication::exec();
}
