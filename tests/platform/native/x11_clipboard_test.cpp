// The pasteboard on the CLIPBOARD selection of a real X server, seen by another process. Qt's
// clipboard needs the xcb platform, which the other test programs' offscreen application cannot
// give: this program has its own main, and the suite makes an xcb application on its own display.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/native/desktop_session.h"
#include "platform/native/x11/clipboard.h"
#include "platform/pasteboard.h"
#include "support/temp_home.h"

namespace quillet::testing {
namespace {

using platform::PASTEBOARD_TYPE_PNG;
using platform::PASTEBOARD_TYPE_STRING;

// Shares one desktop and one xcb application across the suite through static pointers, while the
// clipboard object, the temporary directory and the read counter are new for every test. The X
// selection itself outlives a test, so a test first puts there what it relies on.
class X11ClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session_ = new DesktopSession(DesktopSessionOptions { .window_manager = false });
        // With a problem, app_ stays null, and SetUp turns that into a skip that shows the reason.
        if (!session_->problem().empty())
            return;
        // The platform is chosen when the application is constructed, which also connects to
        // DISPLAY, so both variables must be set by then.
        qputenv("QT_QPA_PLATFORM", "xcb");
        // QGuiApplication keeps referring to argc and argv for its whole life, hence static
        // storage instead of locals.
        static int argc = 1;
        static char name[] = "native_x11_clipboard_tests";
        static char* argv[] = { name, nullptr };
        app_ = new QGuiApplication(argc, argv);
    }

    static void TearDownTestSuite()
    {
        // The application goes before the session, since its X connection needs the server that
        // the session ends.
        delete app_;
        app_ = nullptr;
        delete session_;
        session_ = nullptr;
    }

    void SetUp() override
    {
        if (app_ == nullptr)
            GTEST_SKIP() << session_->problem();
    }

    // What another process reads from the clipboard for that type, the program pumping our event
    // loop meanwhile so that the selection is served; nothing when it finds no such data.
    std::optional<QByteArray> read_elsewhere(const QString& mime)
    {
        // A new file name for every read (read-1, read-2) keeps a failed read from picking up an
        // earlier result.
        const QString out = dir_.filePath(QStringLiteral("read-%1").arg(++reads_));
        QProcess* reader = session_->start(QStringLiteral(X11_PROBE),
            { QStringLiteral("clipboard-read"), mime, out }, { QStringLiteral("QT_QPA_PLATFORM=xcb") });
        if (reader == nullptr)
            return std::nullopt;
        const bool done = wait_until(
            [&] {
                // Sleeping without serving events would deadlock the exchange: the reader asks
                // this process for the data and would wait until the timeout.
                platform::sleep_serving_clipboard(0.02);
                return reader->state() == QProcess::NotRunning;
            },
            15000);
        // A timeout and a non-zero exit both become nullopt, which tests compare against to show
        // that a type is not offered.
        if (!done || reader->exitCode() != 0)
            return std::nullopt;
        return QByteArray::fromStdString(slurp(out.toStdString()));
    }

    static QByteArray png_of(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // One flat colour in a fixed format: PNG is lossless, so a decoded copy converted to RGB32
    // compares equal to it.
    static QImage swatch()
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(qRgb(0x12, 0x80, 0xf0));
        return image;
    }

    platform::Clipboard clipboard_;
    QTemporaryDir dir_;
    int reads_ = 0;
    static inline DesktopSession* session_ = nullptr;
    static inline QGuiApplication* app_ = nullptr;
};

TEST_F(X11ClipboardTest, TextIsReadBackAndServedToAnotherProcess)
{
    const std::string text = "您好，已为您登记 – ok";
    clipboard_.set_string(text, PASTEBOARD_TYPE_STRING);
    EXPECT_EQ(clipboard_.string(PASTEBOARD_TYPE_STRING), text);
    // The text has Chinese characters and a dash, so equality here also checks that the bytes
    // arrive as UTF-8.
    EXPECT_EQ(read_elsewhere(QStringLiteral("text/plain")), QByteArray::fromStdString(text));
}

TEST_F(X11ClipboardTest, TextOwnedByAnotherProcessIsRead)
{
    ASSERT_NE(session_->start(QStringLiteral(X11_PROBE),
                  { QStringLiteral("clipboard-own"), QStringLiteral("从别处复制") },
                  { QStringLiteral("QT_QPA_PLATFORM=xcb") }),
        nullptr);
    // start returns once the program runs, which may be before it owns the selection, so the text
    // is polled for.
    EXPECT_TRUE(wait_until([&] {
        platform::sleep_serving_clipboard(0.02);
        return clipboard_.string(PASTEBOARD_TYPE_STRING) == "从别处复制";
    }));
}

TEST_F(X11ClipboardTest, PicturesAreOfferedAsPngAndReadAsNoText)
{
    const QByteArray png = png_of(swatch());
    clipboard_.set_data(png, PASTEBOARD_TYPE_PNG);
    EXPECT_EQ(read_elsewhere(QStringLiteral("image/png")), png);
    EXPECT_EQ(clipboard_.string(PASTEBOARD_TYPE_STRING), std::nullopt);

    clipboard_.write_image(swatch());
    const auto written = read_elsewhere(QStringLiteral("image/png"));
    ASSERT_TRUE(written);
    // For a written image the decoded pixels are compared, not the PNG bytes as above, so the test
    // does not depend on how the picture was encoded.
    const QImage image = QImage::fromData(*written, "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image, swatch());
    EXPECT_EQ(clipboard_.string(PASTEBOARD_TYPE_STRING), std::nullopt);
}

TEST_F(X11ClipboardTest, TypesThatAreNotOfferedLeaveTheClipboardAlone)
{
    // The three calls after this one pair a setter with a type it does not take. "kept" must
    // survive them all, which shows that a refused write does not clear the clipboard first.
    clipboard_.set_string("kept", PASTEBOARD_TYPE_STRING);
    clipboard_.set_string("not png", PASTEBOARD_TYPE_PNG);
    clipboard_.set_data("text bytes", PASTEBOARD_TYPE_STRING);
    clipboard_.set_data("tiff bytes", platform::PASTEBOARD_TYPE_TIFF);
    EXPECT_EQ(clipboard_.string(PASTEBOARD_TYPE_STRING), "kept");
    EXPECT_EQ(clipboard_.string(PASTEBOARD_TYPE_PNG), std::nullopt);
    clipboard_.clear();
    EXPECT_EQ(read_elsewhere(QStringLiteral("text/plain")), std::nullopt);
}

TEST_F(X11ClipboardTest, ASnapshotOfAnotherProgramsClipboardIsPutBackWhole)
{
    const QByteArray png = png_of(swatch());
    const QByteArray html = "<p>从<b>网页</b>复制</p>";
    // Holds control bytes and 0xff, which never occurs in UTF-8, so any passage through text would
    // change it.
    const QByteArray custom = "\x01\x02 binary \xff";
    const struct {
        QString mime;
        QByteArray bytes;
    } formats[] = { { QStringLiteral("image/png"), png }, { QStringLiteral("text/html"), html },
        { QStringLiteral("application/x-quillet-test"), custom } };
    QStringList arguments { QStringLiteral("clipboard-own"), QStringLiteral("从别处复制") };
    for (const auto& format : formats) {
        // The part after the slash names the file: image/png gives "png",
        // application/x-quillet-test gives "x-quillet-test".
        const QString file = dir_.filePath(format.mime.section(u'/', 1));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(format.bytes);
        out.close();
        // The owner's arguments are the text followed by pairs of type and file, and the file is
        // closed by then so that its bytes are on disk.
        arguments << format.mime << file;
    }
    ASSERT_NE(
        session_->start(QStringLiteral(X11_PROBE), arguments, { QStringLiteral("QT_QPA_PLATFORM=xcb") }),
        nullptr);
    ASSERT_TRUE(wait_until([&] {
        platform::sleep_serving_clipboard(0.02);
        return clipboard_.string(PASTEBOARD_TYPE_STRING) == "从别处复制";
    }));

    const platform::PasteboardContents held = clipboard_.snapshot();
    // Replaces the other program's contents, so what is read after the restore must come from the
    // snapshot.
    clipboard_.set_data(png_of(QImage(4, 4, QImage::Format_RGB32)), PASTEBOARD_TYPE_PNG);
    clipboard_.restore(held);

    EXPECT_EQ(read_elsewhere(QStringLiteral("text/plain")), QByteArray("从别处复制"));
    for (const auto& format : formats) {
        SCOPED_TRACE(format.mime.toStdString());
        EXPECT_EQ(read_elsewhere(format.mime), format.bytes);
    }
    // A second snapshot equal to the first shows that the restore neither lost nor added a format.
    EXPECT_EQ(clipboard_.snapshot(), held);
}

TEST_F(X11ClipboardTest, ASnapshotOfOurOwnPictureKeepsItAndAnEmptyOneEmptiesTheClipboard)
{
    clipboard_.write_image(swatch());
    const platform::PasteboardContents held = clipboard_.snapshot();
    // Text takes the picture's place, so the later check for no text proves that the restore
    // replaces the contents rather than adding to them.
    clipboard_.set_string("发出去的话术", PASTEBOARD_TYPE_STRING);
    clipboard_.restore(held);
    const auto png = read_elsewhere(QStringLiteral("image/png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32), swatch());
    EXPECT_EQ(clipboard_.string(PASTEBOARD_TYPE_STRING), std::nullopt);

    // An empty snapshot stands for an empty clipboard, so restoring it must remove the picture
    // instead of doing nothing.
    clipboard_.restore({});
    EXPECT_EQ(read_elsewhere(QStringLiteral("image/png")), std::nullopt);
    EXPECT_EQ(clipboard_.snapshot(), platform::PasteboardContents {});
}

TEST_F(X11ClipboardTest, AnotherThreadWritesAndReadsThroughTheInterfaceThread)
{
    std::atomic<bool> done = false;
    std::optional<std::string> read_back;
    std::thread worker([&] {
        clipboard_.set_string("from a worker", PASTEBOARD_TYPE_STRING);
        read_back = clipboard_.string(PASTEBOARD_TYPE_STRING);
        // Set last, so once the waiting thread sees it, read_back is complete.
        done = true;
    });
    // The worker's calls wait for this thread's event loop, which sleeping keeps running.
    const bool finished = wait_until(
        [&] {
            platform::sleep_serving_clipboard(0.02);
            return done.load();
        },
        15000);
    // Joined ahead of the assertion: a failing ASSERT_TRUE returns from the test, and destroying a
    // thread still joinable would terminate the program.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(read_back, "from a worker");
    EXPECT_EQ(read_elsewhere(QStringLiteral("text/plain")), "from a worker");
}

}  // namespace
}  // namespace quillet::testing

// No application here: the suite makes its own on the display it starts.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The desktop starts in SetUpTestSuite, so a run whose filter selects no test starts no X
    // server.
    return RUN_ALL_TESTS();
}
