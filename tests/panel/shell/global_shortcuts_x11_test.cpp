// The global shortcuts on a real X11 desktop: with the target's program (an xterm) in front, a
// send key pressed through XTest asks for that phrase's send; with another program as the
// target only the picker's key acts.
#include "panel/shell/desktop/global_shortcuts.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "im_clients/chat_program_adapter.h"
#include "panel/notices/notices.h"
#include "platform/native/desktop_session.h"
#include "platform/native/native_desktop.h"
#include "platform/native/x11/x11_connection.h"
#include "platform/native/x11/x11_workspace.h"

namespace quillet::panel {
namespace {

using quillet::testing::DesktopSession;
using quillet::testing::wait_until;

// The process name serves as id, as display name and as the only process name to match, so whether
// the target is in front depends on that name alone.
im::DiscoveredClient client_for(const std::string& process)
{
    im::ChatProgramProfile profile;
    profile.id = process;
    profile.name = process;
    profile.process_names = { process };
    return { process, process, true, true, std::make_shared<im::ChatProgramAdapter>(profile), std::nullopt };
}

// Blocks until the tool has ended or five seconds have passed. The key event then still waits in
// the panel's own queue until the caller processes events.
void press(const char* keys)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(keys) });
    tool.waitForFinished(5000);
}

TEST(GlobalShortcutsX11Test, ASendKeyOverTheTargetAsksForTheSend)
{
    // Without a usable X11 session the test is skipped, not failed.
    DesktopSession session;
    if (!session.problem().empty())
        GTEST_SKIP() << session.problem();
    // The earlier desktop is kept so that it can be installed again at the end.
    auto previous = platform::install(platform::make_native_desktop());
    QProcess* xterm = session.start(QStringLiteral("xterm"), {});
    ASSERT_NE(xterm, nullptr);
    auto x = platform::X11Connection::open();
    platform::X11Workspace workspace(*x);
    // A newly started xterm may have no window yet, so activation is tried until it succeeds. The
    // second wait makes sure xterm really is in front before any key is pressed.
    ASSERT_TRUE(wait_until([&] { return workspace.activate_application(xterm->processId()); }, 10000));
    ASSERT_TRUE(wait_until([&] { return workspace.frontmost_application_pid() == xterm->processId(); }));

    QWidget root;
    Notices notices(&root);
    // Xterm stays in front in both cases and only the target changes. For hexchat, which is not in
    // front, the send key must do nothing.
    const struct {
        const char* target;
        std::vector<int> sends;
    } cases[] = { { "xterm", { 3 } }, { "hexchat", {} } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<int> sends;
        int pickers = 0;
        // Built anew in each turn, so the previous object is destroyed before the same ten keys
        // are bound again.
        GlobalShortcuts shortcuts(notices,
            { [&](int n) { sends.push_back(n); }, [&] { ++pickers; }, [&] { return client_for(c.target); } });
        shortcuts.bind(Json::object());
        EXPECT_EQ(shortcuts.bound().size(), 10U);
        press("ctrl+alt+3");
        press("ctrl+alt+space");
        // The picker's key is pressed last, so once it has acted the send key before it has been
        // handled too. That makes the empty list of sends in the second case a real result and not
        // one read too early.
        const auto pumped = [&] {
            QCoreApplication::processEvents();
            return pickers == 1;
        };
        ASSERT_TRUE(wait_until(pumped));
        EXPECT_EQ(sends, c.sends);
    }
    x.reset();
    platform::install(previous);
}

}  // namespace
}  // namespace quillet::panel
