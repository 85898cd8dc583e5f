// The accessible test window: an editable multi-line input, a line edit, a label, a read-only
// history view, a list of rows, a one-cell table and a button. Started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, Qt exports its tree over AT-SPI.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/native/atspi_test_window.h"

using namespace quillet::testing;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(ATSPI_WINDOW_TITLE));
    auto* content = new QWidget;
    window.setCentralWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QString::fromUtf8(ATSPI_LABEL_TEXT)));
    layout->addWidget(new QPlainTextEdit(QString::fromUtf8(ATSPI_INPUT_TEXT)));
    layout->addWidget(new QLineEdit(QString::fromUtf8(ATSPI_LINE_TEXT)));
    auto* history = new QPlainTextEdit(QString::fromUtf8(ATSPI_HISTORY_TEXT));
    history->setReadOnly(true);
    layout->addWidget(history);
    auto* list = new QListWidget;
    for (const char* row : ATSPI_ROWS)
        list->addItem(QString::fromUtf8(row));
    layout->addWidget(list);
    auto* table = new QTableWidget(1, 1);
    table->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(ATSPI_CELL_TEXT)));
    layout->addWidget(table);
    layout->addWidget(new QPushButton(QString::fromUtf8(ATSPI_BUTTON_TITLE)));
    window.setGeometry(100, 80, 640, 720);
    window.show();
    return QApplication::exec();
}
