#include "platform/native/x11/clipboard.h"

#include <chrono>
#include <functional>
#include <thread>

#include <QBuffer>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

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

PasteboardContents Clipboard::snapshot()
{
    PasteboardContents contents;
    on_interface([&] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (mime == nullptr)
            return;
        for (const QString& format : mime->formats()) {
            if (format.contains(u'/') && !format.startsWith(QLatin1String("application/x-qt-")))
                contents.items.emplace_back(format.toStdString(), mime->data(format));
        }
        // A picture this program set itself is held as an image, not as bytes of a format.
        if (mime->hasImage() && !mime->hasFormat(QStringLiteral("image/png"))) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            qvariant_cast<QImage>(mime->imageData()).save(&buffer, "PNG");
            contents.items.emplace_back("image/png", png);
        }
    });
    return contents;
}

void Clipboard::restore(const PasteboardContents& contents)
{
    on_interface([&] {
        if (contents.items.empty()) {
            QGuiApplication::clipboard()->clear();
            return;
        }
        auto* mime = new QMimeData;
        for (const auto& [format, data] : contents.items)
            mime->setData(QString::fromStdString(format), data);
        QGuiApplication::clipboard()->setMimeData(mime);  // the clipboard owns it
    });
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
