/*
 * SetUp starts a desktop session and connects to it, and the helpers then work from two sides:
 * open_window and listed use the code under test's own window list, while client_geometry asks
 * separate X programs for an independent answer. Changes on the desktop are asynchronous, so
 * waiting is done by polling a condition until it holds or time runs out. The connection and the
 * session belong to the fixture and last for one test.
 */
#include "platform/native/x11_test_desktop.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_window_list.h"
#include "support/temp_home.h"

namespace quillet::testing {

namespace {

// Gives the first capture group of the first match as a number, so "Width: 400" yields 400. Text
// without a match yields -1, which keeps a tool that printed nothing apart from a real 0.
int field(const std::string& text, const char* pattern)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QString::fromUtf8(pattern)).match(QString::fromStdString(text));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

bool wait_pumping(const std::function<bool()>& condition, int timeout_ms)
{
    return wait_until(
        [&] {
            // Events are handled before each look at the condition, so calls queued to this thread
            // have run by the time it is judged.
            QCoreApplication::processEvents();
            return condition();
        },
        timeout_ms);
}

void X11DesktopTest::SetUp()
{
    // open() is given no display name, so the session has to be up before it is called.
    session_ = std::make_unique<DesktopSession>();
    // The skip leaves x_ null, and a derived SetUp has to test for that before using it.
    if (!session_->problem().empty())
        GTEST_SKIP() << session_->problem();
    x_ = platform::X11Connection::open();
    ASSERT_NE(x_, nullptr) << "no connection to " << session_->display();
}

void X11DesktopTest::TearDown()
{
    // The connection goes before the server it talks to.
    x_.reset();
    session_.reset();
}

ProbeWindow X11DesktopTest::open_window(
    const std::string& title, const std::string& color, const std::string& program_name)
{
    QString program = QStringLiteral(X11_PROBE);
    if (program_name != "x11_probe") {
        program = dir_.filePath(QString::fromStdString(program_name));
        // The copy lives in the test's own directory and is made once, so later windows under the
        // same name reuse it.
        if (!QFile::exists(program))
            QFile::copy(QStringLiteral(X11_PROBE), program);
    }
    ProbeWindow window;
    // The counter gives each window its own file (log-1, log-2), so text from two probes is never
    // mixed.
    window.log_file = dir_.filePath(QStringLiteral("log-%1").arg(++windows_opened_)).toStdString();
    QProcess* process = session_->start(program,
        { QStringLiteral("window"), QString::fromStdString(title), QString::fromStdString(color),
            QString::fromStdString(window.log_file.string()) },
        { QStringLiteral("QT_QPA_PLATFORM=xcb") });
    if (process == nullptr) {
        ADD_FAILURE() << "the probe did not start";
        return window;
    }
    window.pid = process->processId();
    // The window manager publishes the stacking list and the client list one after the other;
    // the window counts as shown once both hold it.
    const bool shown = wait_until(
        [&] {
            for (const auto& description : platform::on_screen_windows(*x_)) {
                // The title is compared as well as the process, so the window has to carry its
                // final name before it counts.
                if (description.owner_pid == window.pid && description.name == title) {
                    window.number = static_cast<platform::XId>(*description.number);
                    const auto clients = platform::client_list(*x_);
                    return std::ranges::find(clients, window.number) != clients.end();
                }
            }
            return false;
        },
        10000);
    EXPECT_TRUE(shown) << "the probe window " << title << " never appeared";
    return window;
}

std::optional<platform::WindowDescription> X11DesktopTest::listed(platform::XId number)
{
    for (auto& description : platform::on_screen_windows(*x_)) {
        // An entry without a number compares unequal to any value, so it is passed over.
        if (description.number == static_cast<std::int64_t>(number))
            return description;
    }
    return std::nullopt;
}

std::string X11DesktopTest::log_of(const ProbeWindow& window) const
{
    return slurp(window.log_file);
}

std::string X11DesktopTest::run_tool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // The wait is bounded, so a hanging tool cannot block the test for good. Missing output then
    // reaches the caller as an empty or partial string.
    tool.waitForFinished(5000);
    return tool.readAllStandardOutput().toStdString();
}

ClientGeometry X11DesktopTest::client_geometry(platform::XId number) const
{
    const QString id = QString::number(number);
    const std::string info = run_tool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const std::string extents = run_tool(
        QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") });
    // The values fill ClientGeometry by position, so their order must follow its fields. The
    // property lists left, right, top, bottom: "= 1, 1, 20, 5" gives a top of 20.
    return { field(info, R"(Absolute upper-left X:\s+(-?\d+))"),
        field(info, R"(Absolute upper-left Y:\s+(-?\d+))"), field(info, R"(Width:\s+(\d+))"),
        field(info, R"(Height:\s+(\d+))"), field(extents, R"(= (\d+), \d+, \d+, \d+)"),
        field(extents, R"(= \d+, (\d+), \d+, \d+)"), field(extents, R"(= \d+, \d+, (\d+), \d+)"),
        field(extents, R"(= \d+, \d+, \d+, (\d+))") };
}

}  // namespace quillet::testing
