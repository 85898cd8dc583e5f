// Whether a program responds, as a send asks before its paste and its Return: a running Qt
// window answers the window manager's ping; a stopped process and one stuck in a loop do not.
#include <csignal>

#include <unistd.h>

#include "platform/native/x11/x11_process.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

using X11RespondingTest = X11DesktopTest;

TEST_F(X11RespondingTest, ARunningProgramRespondsAndAStoppedOneDoesNotUntilItContinues)
{
    const ProbeWindow probe = open_window("responding");
    platform::X11Workspace workspace(*x_);
    EXPECT_TRUE(workspace.application_responding(probe.pid));

    ASSERT_EQ(kill(static_cast<pid_t>(probe.pid), SIGSTOP), 0);
    ASSERT_TRUE(wait_until([&] { return platform::process_stopped(probe.pid); }));
    EXPECT_FALSE(workspace.application_responding(probe.pid));

    ASSERT_EQ(kill(static_cast<pid_t>(probe.pid), SIGCONT), 0);
    EXPECT_TRUE(wait_until([&] { return workspace.application_responding(probe.pid); }));
}

TEST_F(X11RespondingTest, AProgramStuckInALoopDoesNotRespondThoughItRuns)
{
    const ProbeWindow probe = open_window("stuck");
    platform::X11Workspace workspace(*x_);
    ASSERT_TRUE(workspace.application_responding(probe.pid));
    ASSERT_EQ(kill(static_cast<pid_t>(probe.pid), SIGUSR1), 0);
    // The probe starts spinning within a moment; from then on it stays deaf.
    EXPECT_TRUE(wait_until([&] { return !workspace.application_responding(probe.pid); }, 10000));
    EXPECT_FALSE(platform::process_stopped(probe.pid));
    EXPECT_FALSE(workspace.application_responding(probe.pid));
}

}  // namespace
}  // namespace quillet::testing
