/*
 * Runs write_json_atomic, write_file_atomic and read_file against real files in a temporary home.
 * A write goes to the target's name plus .tmp, which then takes the target's place, so the tests
 * look at both paths: the target holds the new bytes after a success and the old ones after a
 * failure. Failures are forced through the operating system, by a file-size limit or a folder in
 * the way, and must reach the caller as IoError.
 */
#include "common/atomic_file.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace quillet {
namespace {

using quillet::testing::slurp;
using quillet::testing::TempHome;

TEST(AtomicFile, WritesJsonWithIndentTwoAndReadableChinese)
{
    TempHome home;
    const auto file = home.root() / "nested" / "folder" / "out.json";
    Json value = Json::object();
    value["名字"] = "张三";
    value["list"] = Json::array({ 1, "二" });
    value["empty"] = Json::array();
    write_json_atomic(file, value);
    EXPECT_EQ(
        slurp(file), "{\n  \"名字\": \"张三\",\n  \"list\": [\n    1,\n    \"二\"\n  ],\n  \"empty\": []\n}");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(AtomicFile, FailureBeforeRenameLeavesOldFileAndReachesCaller)
{
    // A file-size limit makes the write of the temporary file fail (EFBIG) for root as for anyone.
    TempHome home;
    const auto file = home.write("data.json", "old");
    const std::string bytes(4096, 'n');
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit returns EFBIG and the code under test can raise its error.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 16 bytes are far below the 4096 to be written. The hard limit stays, so the saved soft limit
    // can be set again without privileges.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(write_file_atomic(file, bytes), IoError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_EQ(slurp(file), "old");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(AtomicFile, TemporaryPathThatIsAFolderFailsWithoutTouchingTarget)
{
    // Works as root too: the temporary file cannot be created where a folder stands.
    TempHome home;
    const auto file = home.write("data.json", "old");
    std::filesystem::create_directory(home.root() / "data.json.tmp");
    EXPECT_THROW(write_file_atomic(file, "new"), IoError);
    EXPECT_EQ(slurp(file), "old");
}

TEST(AtomicFile, LeftoverTemporaryFileIsOverwritten)
{
    TempHome home;
    const auto file = home.root() / "data.json";
    home.write("data.json.tmp", "a much longer leftover from an interrupted write");
    // The leftover is longer than the three new bytes, so a write that did not truncate it would
    // carry its tail into the target.
    write_file_atomic(file, "new");
    EXPECT_EQ(slurp(file), "new");
}

TEST(AtomicFile, ReadFileReportsMissingAndFolders)
{
    TempHome home;
    EXPECT_THROW(read_file(home.root() / "missing"), IoError);
    EXPECT_THROW(read_file(home.root()), IoError);
    // The explicit length 3 keeps the NUL, which would otherwise end the string after "a".
    EXPECT_EQ(read_file(home.write("x", std::string("a\0b", 3))), std::string("a\0b", 3));
}

TEST(AtomicFile, ReadFileRefusesAFifoInsteadOfWaitingForAWriter)
{
    TempHome home;
    const auto fifo = home.root() / "phrases.json";
    // Opening a FIFO for reading normally blocks until a writer comes, so without a check of the
    // file type this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        read_file(fifo);
        FAIL() << "a FIFO was read";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quillet
