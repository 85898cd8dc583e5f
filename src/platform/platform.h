// The platform: every desktop service the program uses, behind one interface so that the X11
// desktop and the simulated desktop are interchangeable. Reached through current(); each part
// says which threads may call it.
#pragma once

#include <memory>

#include "platform/accessibility.h"
#include "platform/input_events.h"
#include "platform/pasteboard.h"
#include "platform/permissions.h"
#include "platform/system_programs.h"
#include "platform/text_recognition.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace quillet::platform {

// Which desktop stands behind the interface: the scenes of the simulator or a real X11 session.
enum class PlatformKind { Simulated, NativeX11 };

class Platform : public Workspace,
                 public WindowServer,
                 public Accessibility,
                 public InputEvents,
                 public Pasteboard,
                 public SystemPrograms,
                 public Permissions,
                 public TextRecognition {
public:
    // The fixed waits of the send paths, from any thread. On the interface thread the X11 desktop
    // keeps serving the clipboard meanwhile; a simulated desktop may advance its own clock instead.
    virtual void sleep_seconds(double seconds) = 0;
    virtual PlatformKind kind() const = 0;
};

// The platform in force. Throws std::logic_error when none has been installed.
Platform& current();

// Whether the platform in force drives a real X11 session; false while none is installed.
bool on_native_desktop();

// Installs the platform in force (start-up, each test) and returns the one it replaces. Not to be
// called while other threads use the platform.
std::shared_ptr<Platform> install(std::shared_ptr<Platform> platform);

}  // namespace quillet::platform
