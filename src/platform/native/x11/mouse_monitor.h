// The global mouse monitor on X11: left-button presses, drags and releases anywhere on the
// screen, read as XInput2 raw events on a thread with its own connection and handed to the
// interface thread.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/window_server.h"

struct _XDisplay;

namespace quillet::platform {

class MouseMonitor {
public:
    // A running monitor, or nullptr when the display or XInput 2.2 is missing. The handler runs on
    // the application's (interface) thread; the Qt application must exist.
    static std::unique_ptr<MouseMonitor> start(MouseMonitorHandler handler);
    // Stops the thread; no handler call starts after this returns.
    ~MouseMonitor();
    MouseMonitor(const MouseMonitor&) = delete;
    MouseMonitor& operator=(const MouseMonitor&) = delete;

private:
    MouseMonitor(_XDisplay* display, int opcode, MouseMonitorHandler handler);
    void run();
    void deliver(MouseEventType type);

    _XDisplay* display_;
    int opcode_;
    MouseMonitorHandler handler_;
    int wake_fd_;  // an eventfd that ends the thread's wait
    std::shared_ptr<std::atomic<bool>> alive_;  // read by calls already queued for the handler
    std::thread thread_;
};

}  // namespace quillet::platform
