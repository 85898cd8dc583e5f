#include "runner/child_process.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "runner/child_run.h"
#include "support/temp_home.h"

namespace quillet::runner {
namespace {

using namespace std::chrono_literals;

// The tool's stand-in: starts a grandchild, notes its pid, says "ready" and waits for it.
ArgumentVector tool_with_grandchild(const std::filesystem::path& pidfile)
{
    return { "sh", "-c", "sleep 60 & echo $! > \"$1\"; echo ready; wait", "sh", pidfile.string() };
}

// Orphans of this test are handed to the test itself, so a grandchild's end can be waited for
// exactly instead of polled while init reaps it.
class AdoptOrphans {
public:
    AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

// The grandchild's end; it must have been killed, not have finished its sleep.
void expect_killed(pid_t grandchild)
{
    int raw = 0;
    ASSERT_EQ(::waitpid(grandchild, &raw, 0), grandchild);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL) << "status " << raw;
}

// Once the panel has ended, whatever it left running is this test's to reap: a process that is
// not, the panel reaped before it ended.
void expect_ended(pid_t pid)
{
    int raw = 0;
    if (::waitpid(pid, &raw, 0) == pid)
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL) << "status " << raw;
    else
        EXPECT_EQ(errno, ECHILD);
}

pid_t read_pid(const std::filesystem::path& pidfile)
{
    return static_cast<pid_t>(std::stol(testing::slurp(pidfile)));
}

TEST(ChildProcessGroup, EveryWayARunEndsTakesTheToolsGrandchildrenWithIt)
{
    struct Case {
        const char* name;
        // Runs the tool until the grandchild has started, then ends the run its way.
        std::function<void(const ArgumentVector&)> end;
    };
    const Case cases[] = {
        { "cancelled",
            [](const ArgumentVector& argv) {
                CancelToken token;
                RunOptions options { .timeout = 60s, .cancel = &token };
                options.on_output = [&](std::string_view) { token.cancel(); };
                EXPECT_FALSE(run_child(argv, options).timed_out);
            } },
        { "timed out",
            [](const ArgumentVector& argv) {
                // The limit only has to outlast the shell's start; holding the loop past it then
                // makes the time-out certain.
                RunOptions options { .timeout = 2s };
                options.on_output = [](std::string_view) { std::this_thread::sleep_for(2100ms); };
                EXPECT_TRUE(run_child(argv, options).timed_out);
            } },
        { "runner destroyed",
            [](const ArgumentVector& argv) {
                ChildProcess child(argv);
                // Any output means "ready" has come, so the grandchild's pid is on file.
                while (child.wait_output(60s) && child.read_output() == std::string()) { }
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempHome home;
        const AdoptOrphans adopt;
        const std::filesystem::path pidfile = home.root() / "grandchild.pid";
        c.end(tool_with_grandchild(pidfile));
        expect_killed(read_pid(pidfile));
    }
}

TEST(ChildProcessGroup, TheToolEndsWithThePanelHoweverThePanelEnds)
{
    struct Case {
        const char* name;
        void (*end_panel)();
        bool group_too;  // the tool's own children end as well
    };
    const Case cases[] = {
        { "the panel exits while a worker waits for the tool", [] { std::exit(0); }, true },
        { "the panel is killed outright", [] { ::raise(SIGKILL); }, false },
        { "the panel is terminated without a handler", [] { ::raise(SIGTERM); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempHome home;
        const AdoptOrphans adopt;
        const std::filesystem::path leader_file = home.root() / "leader.pid";
        const std::filesystem::path grandchild_file = home.root() / "grandchild.pid";
        const pid_t panel = ::fork();
        ASSERT_GE(panel, 0);
        if (panel == 0) {
            // The panel's shape: the tool runs on a worker thread; the main thread ends the program.
            std::thread([&] {
                run_child({ "sh", "-c", "sleep 60 & echo $! > \"$1\"; echo $$ > \"$2\"; wait", "sh",
                              grandchild_file.string(), leader_file.string() },
                    { .timeout = 60s });
            }).detach();
            while (testing::slurp(leader_file).empty())
                std::this_thread::sleep_for(5ms);
            c.end_panel();
            ::_exit(3);
        }
        int raw = 0;
        ASSERT_EQ(::waitpid(panel, &raw, 0), panel);
        const pid_t leader = read_pid(leader_file);
        const pid_t grandchild = read_pid(grandchild_file);
        expect_ended(leader);
        if (c.group_too) {
            expect_ended(grandchild);
        } else {
            ::kill(grandchild, SIGKILL);  // out of the test's way; not promised once the panel is killed
            ::waitpid(grandchild, &raw, 0);
        }
    }
}

TEST(ChildProcessGroup, TheToolLeadsAProcessGroupOfItsOwn)
{
    ChildProcess child({ "sh", "-c", "ps -o pgid= -p $$; echo $$" });
    std::string out;
    while (child.wait_output(60s)) {
        const auto piece = child.read_output();
        if (!piece)
            break;
        out += *piece;
    }
    std::istringstream lines(out);
    pid_t group = 0;
    pid_t pid = 0;
    lines >> group >> pid;
    EXPECT_EQ(group, pid);
    EXPECT_NE(group, ::getpgrp());
}

}  // namespace
}  // namespace quillet::runner
