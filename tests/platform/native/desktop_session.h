// DesktopSession: a private X11 desktop for the native platform's tests. It starts a virtual X
// server (Xvfb) on a free display, and on request a window manager (openbox), a D-Bus session bus
// and the accessibility bus on it, points DISPLAY and DBUS_SESSION_BUS_ADDRESS of this process
// at them, and ends them all, restoring the environment, when it goes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QProcess>
#include <QStringList>

namespace quillet::testing {

struct DesktopSessionOptions {
    bool window_manager = true;  // openbox, so that EWMH lists, activation and frames are real
    bool accessibility_bus = false;  // a D-Bus session with the AT-SPI bus launcher
    int width = 1920;
    int height = 1080;
};

class DesktopSession {
public:
    explicit DesktopSession(DesktopSessionOptions options = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Empty when everything started; else what did not (a test skips or fails with it).
    const std::string& problem() const { return problem_; }
    const std::string& display() const { return display_; }
    const std::string& bus_address() const { return bus_address_; }

    // Starts a program on this desktop (DISPLAY and the bus set); it is ended with the session.
    // `environment` adds NAME=value pairs. Returns the started process, or nullptr.
    QProcess* start(
        const QString& program, const QStringList& arguments, const QStringList& environment = {});

private:
    bool start_x_server(const DesktopSessionOptions& options);
    bool start_window_manager();
    bool start_accessibility_bus();
    QProcess* spawn(const QString& program, const QStringList& arguments, const QStringList& environment);

    std::vector<std::unique_ptr<QProcess>> processes_;  // started first, ended last
    std::string problem_;
    std::string display_;
    std::string bus_address_;
    std::optional<QByteArray> saved_display_;
    std::optional<QByteArray> saved_bus_;
};

// Runs `condition` every 20 ms until it holds or `timeout_ms` passes; true when it held.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = 5000);

}  // namespace quillet::testing
