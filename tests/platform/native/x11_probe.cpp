// A small X11 client the native desktop's tests drive (started with QT_QPA_PLATFORM=xcb):
//   x11_probe window <title> <#rrggbb> <log-file>  a window of that colour with a focused line
//                                                  edit; the file holds every line entered with
//                                                  Return, each ended by a newline, then the text;
//                                                  SIGUSR1 makes it spin, deaf to its events, for a
//                                                  minute, as a program stuck in a loop
//   x11_probe clipboard-read <mime> <out-file>     writes the clipboard's data of that type, exit 1
//                                                   when it has none
//   x11_probe clipboard-own <text> [<mime> <file>]...  puts the text, and each file's bytes as its
//                                                   type, on the clipboard and keeps serving them
#include <chrono>
#include <csignal>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

volatile std::sig_atomic_t spin_asked = 0;

// The interface thread looks for the request often, and then spins without handling any event.
void spin_when_asked(QObject* owner)
{
    std::signal(SIGUSR1, [](int) { spin_asked = 1; });
    auto* look = new QTimer(owner);
    QObject::connect(look, &QTimer::timeout, [] {
        if (spin_asked == 0)
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < until) { }
    });
    look->start(10);
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

int show_window(const QStringList& args)
{
    QWidget window;
    window.setWindowTitle(args[0]);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(args[1]));
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addStretch();
    // Rewritten on every change, so that the file always shows every key that has arrived.
    auto entered = std::make_shared<QString>();
    const QString log_file = args[2];
    QObject::connect(edit, &QLineEdit::textChanged,
        [=](const QString& text) { write_file(log_file, (*entered + text).toUtf8()); });
    QObject::connect(edit, &QLineEdit::returnPressed, [=] {
        *entered += edit->text() + u'\n';
        write_file(log_file, entered->toUtf8());
        edit->clear();
    });
    window.setGeometry(200, 150, 400, 300);
    window.show();
    edit->setFocus();
    spin_when_asked(&window);
    return QApplication::exec();
}

int read_clipboard(const QStringList& args)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr || !mime->hasFormat(args[0]))
        return 1;
    write_file(args[1], args[0] == QLatin1String("text/plain") ? mime->text().toUtf8() : mime->data(args[0]));
    return 0;
}

int own_clipboard(const QStringList& args)
{
    auto* mime = new QMimeData;
    mime->setText(args[0]);
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        QFile file(args[i + 1]);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        mime->setData(args[i], file.readAll());
    }
    QApplication::clipboard()->setMimeData(mime);  // the clipboard owns it
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    const QString mode = app.arguments().value(1);
    if (mode == QLatin1String("window") && args.size() == 3)
        return show_window(args);
    if (mode == QLatin1String("clipboard-read") && args.size() == 2)
        return read_clipboard(args);
    if (mode == QLatin1String("clipboard-own") && args.size() % 2 == 1)
        return own_clipboard(args);
    return 2;
}
