#include "common/atomic_file.h"

#include <sys/stat.h>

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
    value["list"] = Json::array({1, "二"});
    value["empty"] = Json::array();
    write_json_atomic(file, value);
    EXPECT_EQ(slurp(file), "{\n  \"名字\": \"张三\",\n  \"list\": [\n    1,\n    \"二\"\n  ],\n  \"empty\": []\n}");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(AtomicFile, FailureBeforeRenameLeavesOldFileAndReachesCaller)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempHome home;
    const auto folder = home.root() / "locked";
    const auto file = home.write("locked/data.json", "old");
    ::chmod(folder.c_str(), 0555);
    EXPECT_THROW(write_file_atomic(file, "new"), IoError);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(slurp(file), "old");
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
    write_file_atomic(file, "new");
    EXPECT_EQ(slurp(file), "new");
}

TEST(AtomicFile, ReadFileReportsMissingAndFolders)
{
    TempHome home;
    EXPECT_THROW(read_file(home.root() / "missing"), IoError);
    EXPECT_THROW(read_file(home.root()), IoError);
    EXPECT_EQ(read_file(home.write("x", std::string("a\0b", 3))), std::string("a\0b", 3));
}

}  // namespace
}  // namespace quillet
