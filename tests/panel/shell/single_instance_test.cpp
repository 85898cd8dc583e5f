#include "panel/shell/single_instance.h"

#include <atomic>
#include <fstream>
#include <thread>

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Hands over from another thread while this one serves the running panel's socket.
    static bool hand_over_from_elsewhere(const SingleInstance& later, int timeout_ms = 3000)
    {
        std::atomic<int> result { -1 };
        std::thread starter([&] { result = later.hand_over(timeout_ms) ? 1 : 0; });
        const bool finished = QTest::qWaitFor([&] { return result.load() >= 0; }, timeout_ms + 2000);
        starter.join();
        return finished && result.load() == 1;
    }

    QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverAndTheRunningPanelShowsItself)
{
    SingleInstance running(runtime.path());
    ASSERT_TRUE(running.claim());
    int shown = 0;
    running.on_hand_over([&] { ++shown; });

    SingleInstance later(runtime.path());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(hand_over_from_elsewhere(later));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hand_over_from_elsewhere(later));
    EXPECT_EQ(shown, 2);
}

TEST_F(SingleInstanceTest, ThePlaceIsFreeAgainOnceThePanelHasEnded)
{
    {
        SingleInstance first(runtime.path());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(runtime.path());
    EXPECT_TRUE(next.claim());
}

TEST_F(SingleInstanceTest, FilesLeftBehindByAPanelThatDiedDoNotStopTheNextPanel)
{
    for (const char* name : { "quillet-panel.sock", "quillet-panel.lock" })
        std::ofstream(QDir(runtime.path()).filePath(QString::fromLatin1(name)).toStdString()) << "stale";
    SingleInstance panel(runtime.path());
    EXPECT_TRUE(panel.claim());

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
    EXPECT_EQ(QFileInfo(running.socket_path()).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    std::atomic<bool> done { false };
    QByteArray answer;
    std::thread other([&] {
        QLocalSocket socket;
        socket.connectToServer(running.socket_path());
        if (socket.waitForConnected(2000)) {
            socket.write("quit\n");
            socket.waitForBytesWritten(2000);
            socket.waitForDisconnected(2000);
            answer = socket.readAll();
        }
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    other.join();
    EXPECT_EQ(answer, QByteArray());
    EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace quillet::panel
