/*
 * Builds a private X11 desktop out of child processes and takes it down again. The constructor
 * runs its steps in a fixed order, X server, then accessibility bus, then window manager, and
 * stops at the first failure, leaving the reason in problem_. A step that succeeds with the server
 * or the bus exports its address with qputenv, and spawn copies the environment as it is at that
 * moment, so later programs find both. The destructor ends the processes in processes_ from last
 * to first and puts the two variables back.
 */
#include "platform/native/desktop_session.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include <QProcessEnvironment>

namespace quillet::testing {

namespace {

// Keeps unset apart from set but empty: unset gives nullopt, while an empty value gives an empty
// array that restore_env sets again.
std::optional<QByteArray> take_env(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

void restore_env(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// Display numbers are picked at random from a high range so that tests running side by side
// rarely meet; a number whose server fails to start is simply skipped.
int random_display_number()
{
    // Seeded once per process, so a retry draws the next number of the same sequence. Both bounds,
    // 200 and 2000, can be drawn.
    static std::mt19937 engine(std::random_device {}());
    return std::uniform_int_distribution<int>(200, 2000)(engine);
}

// Checks one full path and does not search PATH, so callers pass absolute paths.
bool program_exists(const QString& path)
{
    return std::filesystem::exists(path.toStdString());
}

// The server's socket appears before the server listens on it: a client that comes in between
// is refused. It is ready once a client is served (the server runs with -noreset, so that this
// client's leaving does not restart it under the next one).
bool display_answers(int number)
{
    QProcess probe;
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(
        QStringLiteral("xdpyinfo"), { QStringLiteral("-display"), QStringLiteral(":%1").arg(number) });
    // The exit code means something only after a normal exit, so that is tested first. A probe
    // that cannot start, or hangs for more than two seconds, counts as no answer.
    return probe.waitForFinished(2000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace

bool wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    // A steady clock keeps the timeout right when the wall clock is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        // The deadline is looked at only after a failed check, so the condition runs at least once
        // even with a timeout of 0. A slow condition is not interrupted and can overrun the
        // deadline.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

DesktopSession::DesktopSession(DesktopSessionOptions options)
    : saved_display_(take_env("DISPLAY"))
    , saved_bus_(take_env("DBUS_SESSION_BUS_ADDRESS"))
{
    if (!start_x_server(options))
        return;
    if (options.accessibility_bus && !start_accessibility_bus())
        return;
    if (options.window_manager)
        start_window_manager();
}

DesktopSession::~DesktopSession()
{
    // The last started goes first: clients before the window manager, buses and the server.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        // A process gets two seconds to end on request before it is killed, so a stubborn one
        // cannot hold up the teardown for long.
        process.terminate();
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    processes_.clear();
    restore_env("DISPLAY", saved_display_);
    restore_env("DBUS_SESSION_BUS_ADDRESS", saved_bus_);
}

QProcess* DesktopSession::spawn(
    const QString& program, const QStringList& arguments, const QStringList& environment)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : environment) {
        const qsizetype eq = pair.indexOf(u'=');
        // Splits at the first '=': GSETTINGS_BACKEND=memory has it at index 17, giving the name
        // before it and "memory" after. A value may hold further '=' signs; a pair without one, or
        // with an empty name, is ignored.
        if (eq > 0)
            env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Output is dropped, so a caller that needs to read it cannot use spawn.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    processes_.push_back(std::move(process));
    // The session owns the process. The pointer stays valid while the vector grows, because the
    // vector moves only the unique_ptr.
    return processes_.back().get();
}

QProcess* DesktopSession::start(
    const QString& program, const QStringList& arguments, const QStringList& environment)
{
    return spawn(program, arguments, environment);
}

bool DesktopSession::start_x_server(const DesktopSessionOptions& options)
{
    if (!program_exists(QStringLiteral("/usr/bin/Xvfb"))) {
        problem_ = "Xvfb is not installed (scripts/setup installs it)";
        return false;
    }
    const QString screen = QStringLiteral("%1x%2x24").arg(options.width).arg(options.height);
    // A number already in use costs one of the eight attempts too. For 200 the traces looked for
    // are /tmp/.X11-unix/X200 and /tmp/.X200-lock.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int number = random_display_number();
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (std::filesystem::exists(socket)
            || std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        QProcess* server = spawn(QStringLiteral("/usr/bin/Xvfb"),
            { QStringLiteral(":%1").arg(number), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), screen, QStringLiteral("-dpi"),
                QStringLiteral("96"), QStringLiteral("-noreset") },
            {});
        if (server == nullptr)
            continue;
        const bool up = wait_until([&] {
            return server->state() != QProcess::Running
                || (std::filesystem::exists(socket) && display_answers(number));
        });
        // The wait also ends with true when the server has stopped, so its state is checked again
        // before DISPLAY is pointed at it.
        if (up && server->state() == QProcess::Running) {
            display_ = std::string(":").append(std::to_string(number));
            qputenv("DISPLAY", QByteArray::fromStdString(display_));
            return true;
        }
    }
    problem_ = "no virtual X server could be started";
    return false;
}

bool DesktopSession::start_window_manager()
{
    if (!program_exists(QStringLiteral("/usr/bin/openbox"))) {
        problem_ = "openbox is not installed (scripts/setup installs it)";
        return false;
    }
    QProcess* openbox = spawn(QStringLiteral("/usr/bin/openbox"), { QStringLiteral("--sm-disable") }, {});
    if (openbox == nullptr) {
        problem_ = "openbox did not start";
        return false;
    }
    // The window manager is ready once it answers as an EWMH manager. waitForFinished(0) notices
    // an openbox that has ended: without an event loop its state would stay Running.
    const bool ready = wait_until([&] {
        if (openbox->waitForFinished(0) || openbox->state() != QProcess::Running)
            return true;
        QProcess probe;
        probe.start(QStringLiteral("wmctrl"), { QStringLiteral("-m") });
        return probe.waitForFinished(2000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0;
    });
    if (openbox->state() != QProcess::Running)
        problem_ = "openbox ended at start (exit status " + std::to_string(openbox->exitCode()) + ")";
    else if (!ready)
        problem_ = "openbox did not become ready";
    // The constructor gets here only with problem_ empty, so a text in it now comes from this
    // step.
    return problem_.empty();
}

bool DesktopSession::start_accessibility_bus()
{
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    if (!program_exists(QStringLiteral("/usr/bin/dbus-daemon")) || !program_exists(launcher)) {
        problem_ = "dbus-daemon or the AT-SPI bus launcher is missing (scripts/setup installs them)";
        return false;
    }
    // Started directly rather than through spawn, because the daemon prints its address on
    // standard output. It joins processes_ only once the address is known; on failure the
    // unique_ptr destroys it.
    auto bus = std::make_unique<QProcess>();
    bus->start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    if (!bus->waitForStarted(5000) || !wait_until([&] {
            // Waiting for data also lets QProcess take in output without an event loop.
            // canReadLine holds back until the whole address line has arrived.
            bus->waitForReadyRead(50);
            return bus->canReadLine();
        })) {
        problem_ = "the D-Bus session bus did not start";
        return false;
    }
    bus_address_ = bus->readLine().trimmed().toStdString();
    processes_.push_back(std::move(bus));
    // Must come before the launcher is spawned, which inherits the address from this environment.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus_address_));
    // Settings stay in memory: the launcher writes the accessibility switch through to them.
    if (spawn(launcher, { QStringLiteral("--launch-immediately") },
            { QStringLiteral("GSETTINGS_BACKEND=memory") })
        == nullptr) {
        problem_ = "the AT-SPI bus launcher did not start";
        return false;
    }
    return true;
}

}  // namespace quillet::testing
