/*
 * Checks that one panel runs per runtime directory and display, and that a later start makes the
 * running one show itself. The first claim() takes the place and opens a socket; an instance whose
 * claim fails calls hand_over(), which talks to that socket. The running panel answers from the
 * event loop of the test's thread, so callers work on a second thread while the test waits in
 * qWaitFor. Raw socket requests cover callers that do not speak the hand-over protocol or say
 * nothing.
 */
#include "panel/shell/desktop/single_instance.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

// Sends `request` to the socket at `path` and reads until the other end hangs up; nullopt when
// it cannot connect or the read waits longer than `wait_ms`.
std::optional<std::string> ask_and_read_to_the_end(
    const QString& path, const std::string& request, int wait_ms = 2000)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The address was zeroed above, which supplies the null after the copied name.
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Splits milliseconds into seconds and microseconds: 2000 gives 2 s and 0 µs, 200 gives 0 s
    // and 200000 µs.
    const timeval wait { wait_ms / 1000, static_cast<suseconds_t>(wait_ms % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::optional<std::string> answer;
    // An empty request passes as well, since sending 0 bytes returns 0; the silent caller below
    // relies on it. MSG_NOSIGNAL turns a closed peer into an error return instead of a signal that
    // would end the test program.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string read;
        char buffer[64];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            read.append(buffer, static_cast<std::size_t>(got));
        // Zero means that the other end hung up, -1 a timeout or error. An empty string therefore
        // says "connected and hung up on without a byte", while nullopt says that no such end was
        // seen.
        if (got == 0)
            answer = read;
    }
    ::close(fd);
    return answer;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Hands over from another thread while this one serves the running panel's socket.
    static bool hand_over_from_elsewhere(const SingleInstance& later, int timeout_ms = 3000)
    {
        // -1 while the hand-over runs, then 0 for failure or 1 for success. The wait lasts 2 s
        // longer than the hand-over's own limit, so that limit normally ends it first. The join
        // must come before the return because the thread writes to this local.
        std::atomic<int> result { -1 };
        std::thread starter([&] { result = later.hand_over(timeout_ms) ? 1 : 0; });
        const bool finished = QTest::qWaitFor([&] { return result.load() >= 0; }, timeout_ms + 2000);
        starter.join();
        return finished && result.load() == 1;
    }

    // Each test gets a fresh fixture and so an empty directory of its own.
    QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverAndTheRunningPanelShowsItself)
{
    SingleInstance running(runtime.path());
    ASSERT_TRUE(running.claim());
    int shown = 0;
    running.on_hand_over([&] { ++shown; });

    SingleInstance later(runtime.path());
    // Losing the claim leaves the instance usable: it is the one that hands over next.
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(hand_over_from_elsewhere(later));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hand_over_from_elsewhere(later));
    EXPECT_EQ(shown, 2);
}

TEST_F(SingleInstanceTest, ThePlaceIsFreeAgainOnceThePanelHasEnded)
{
    {
        // The end of this scope destroys the instance, and that alone has to free the place.
        SingleInstance first(runtime.path());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(runtime.path());
    EXPECT_TRUE(next.claim());
}

TEST_F(SingleInstanceTest, FilesLeftBehindByAPanelThatDiedDoNotStopTheNextPanel)
{
    // Both names hold plain files with junk: the claim has to get past a lock file that nobody
    // holds and a file where its socket belongs.
    for (const char* name : { "quillet-panel.sock", "quillet-panel.lock" })
        std::ofstream(QDir(runtime.path()).filePath(QString::fromLatin1(name)).toStdString()) << "stale";
    SingleInstance panel(runtime.path());
    EXPECT_TRUE(panel.claim());

    // Handing over proves that the new socket really answers, not just that the claim returned
    // true. No callback is set here, and the hand-over still succeeds.
    SingleInstance later(runtime.path());
    EXPECT_TRUE(hand_over_from_elsewhere(later));
}

TEST_F(SingleInstanceTest, AHandOverWithNobodyAnsweringFails)
{
    SingleInstance later(runtime.path());
    EXPECT_FALSE(later.hand_over(200));
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersOwnAndAnyOtherRequestShowsNothing)
{
    SingleInstance running(runtime.path());
    ASSERT_TRUE(running.claim());
    int shown = 0;
    running.on_hand_over([&] { ++shown; });
    // The mask keeps only the read and write bits of group and others, so the owner's bits do not
    // affect the comparison.
    EXPECT_EQ(QFileInfo(running.socket_path()).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    std::atomic<bool> done { false };
    std::optional<std::string> answer;
    std::thread other([&] {
        // The answer is stored before done is set, and the test reads it only after the join.
        answer = ask_and_read_to_the_end(running.socket_path(), "quit\n");
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    other.join();
    EXPECT_EQ(answer, std::string()) << "connected, and hung up on without an answer";
    EXPECT_EQ(shown, 0);
}

TEST_F(SingleInstanceTest, EachDisplayHasItsOwnPanel)
{
    // All three instances share one directory; only the second argument tells them apart, so it
    // must separate both the claim and the socket.
    SingleInstance first(runtime.path(), QStringLiteral("_3A0"));
    ASSERT_TRUE(first.claim());
    int shown = 0;
    first.on_hand_over([&] { ++shown; });
    SingleInstance other_display(runtime.path(), QStringLiteral("_3A1"));
    EXPECT_TRUE(other_display.claim());
    SingleInstance same_display(runtime.path(), QStringLiteral("_3A0"));
    EXPECT_FALSE(same_display.claim());
    EXPECT_TRUE(hand_over_from_elsewhere(same_display));
    EXPECT_EQ(shown, 1);
}

TEST_F(SingleInstanceTest, ACallerThatSaysNothingIsHungUpOn)
{
    SingleInstance running(runtime.path());
    ASSERT_TRUE(running.claim());
    std::atomic<bool> done { false };
    std::optional<std::string> answer;
    // Far longer than the panel waits for a caller, so that only its hang-up ends the read.
    std::thread idle([&] {
        answer = ask_and_read_to_the_end(running.socket_path(), "", 10 * CALLER_IDLE_MS);
        done = true;
    });
    // Twice as long as the caller's own read limit, so the thread finishes within this wait even
    // if the panel never hangs up; the answer would then be nullopt and fail below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20 * CALLER_IDLE_MS));
    idle.join();
    EXPECT_EQ(answer, std::string()) << "hung up on";
}

}  // namespace
}  // namespace quillet::panel
