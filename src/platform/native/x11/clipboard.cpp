#include "platform/native/x11/clipboard.h"

#include <chrono>
#include <functional>
#include <thread>

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#include "platform/pasteboard.h"

namespace quillet::platform {

namespace {

bool on_interface_thread()
{
    return QThread::currentThread() == qApp->thread();
}

// Runs the step on the interface thread and waits for it; nothing happens without an application.
void on_interface(const std::function<void()>& step)
{
    if (qApp == nullptr)
        return;
    if (on_interface_thread())
        step();
    else
        QMetaObject::invokeMethod(qApp, step, Qt::BlockingQueuedConnection);
}

}  // namespace

void Clipboard::clear()
{
    on_interface([] { QGuiApplication::clipboard()->clear(); });
}

void Clipboard::set_string(const std::string& text, const std::string& type)
{
    if (type != PASTEBOARD_TYPE_STRING)
        return;
    on_interface([&] { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); });
}

void Clipboard::set_data(const QByteArray& data, const std::string& type)
{
    if (type != PASTEBOARD_TYPE_PNG)
        return;
    on_interface([&] {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), data);
        QGuiApplication::clipboard()->setMimeData(mime);  // the clipboard owns it
    });
}

void Clipboard::write_image(const QImage& image)
{
    on_interface([&] { QGuiApplication::clipboard()->setImage(image); });
}

std::optional<std::string> Clipboard::string(const std::string& type)
{
    std::optional<std::string> text;
    if (type != PASTEBOARD_TYPE_STRING)
        return text;
    on_interface([&] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (mime != nullptr && mime->hasText())
            text = mime->text().toStdString();
    });
    return text;
}

void sleep_serving_clipboard(double seconds)
{
    const auto duration = std::chrono::duration<double>(seconds);
    if (qApp == nullptr || !on_interface_thread()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(
        std::chrono::duration_cast<std::chrono::milliseconds>(duration), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace quillet::platform
