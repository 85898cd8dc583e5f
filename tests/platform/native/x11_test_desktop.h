// X11DesktopTest: each test on a private X11 desktop (Xvfb and openbox) with its own connection,
// probe windows it opens (tests/platform/native/x11_probe.cpp) and outside X tools as witnesses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/native/desktop_session.h"
#include "platform/native/x11/x11_connection.h"
#include "platform/window_server.h"

namespace quillet::testing {

struct ProbeWindow {
    std::int64_t pid = 0;
    platform::XId number = 0;
    std::filesystem::path log_file;  // lines entered with Return, then the current text
};

// The client area of a window and its frame's extents, as xwininfo and xprop report them.
struct ClientGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a probe window (the x11_probe program, or a copy of it under another process name)
    // and waits until the window manager lists it; fails the test when it does not come.
    ProbeWindow open_window(const std::string& title, const std::string& color = "#2060c0",
        const std::string& program_name = "x11_probe");
    // The window's entry in the on-screen list, if it is there.
    std::optional<platform::WindowDescription> listed(platform::XId number);
    std::string log_of(const ProbeWindow& window) const;
    ClientGeometry client_geometry(platform::XId number) const;
    // Runs an X tool (wmctrl, xprop, ...) on the test's display and returns its output.
    static std::string run_tool(const QString& program, const QStringList& arguments);

    std::unique_ptr<DesktopSession> session_;
    std::unique_ptr<platform::X11Connection> x_;
    QTemporaryDir dir_;

private:
    int windows_opened_ = 0;
};

// wait_until that keeps the Qt event loop running meanwhile (queued handler calls, processes).
bool wait_pumping(const std::function<bool()>& condition, int timeout_ms = 5000);

}  // namespace quillet::testing
