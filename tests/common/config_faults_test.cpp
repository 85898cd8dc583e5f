// Saving the configuration onto a full disk or into a read-only data folder: the save fails with
// the file and the system's reason, the old file stays as it was and no temporary file is left.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/config.h"
#include "support/temp_home.h"

namespace quillet::config {
namespace {

namespace fs = std::filesystem;
using quillet::testing::slurp;
using quillet::testing::TempHome;

const std::string OLD = "{\n  \"density\": \"compact\"\n}";

// The message of the IoError a save of one key raises; "" when it raises none.
std::string save_error(const fs::path& file)
{
    try {
        save_config({ { "draft_text", "新的草稿" } }, file);
    } catch (const IoError& error) {
        return error.what();
    }
    return "";
}

bool names(const std::string& error, const fs::path& file, int err)
{
    return error.find(file.string()) != std::string::npos
        && error.find(std::strerror(err)) != std::string::npos;
}

// Runs `body` in a child process that has no right to write where permissions forbid it, not
// even when the tests run as root; its exit status.
int status_without_privileges(const std::function<bool()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConfigSaveFaults, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    TempHome home;
    const fs::path file = home.write("config.json", OLD);
    const fs::path tmp = home.root() / "config.json.tmp";
    // Every write to /dev/full fails with ENOSPC, as on a full disk.
    fs::create_symlink("/dev/full", tmp);
    const std::string error = save_error(file);
    EXPECT_TRUE(names(error, tmp, ENOSPC)) << error;
    EXPECT_EQ(slurp(file), OLD);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
}

TEST(ConfigSaveFaults, AReadOnlyDataFolderFailsTheSaveAndKeepsTheOldFile)
{
    TempHome home;
    const fs::path file = home.write("data/config.json", OLD);
    fs::permissions(home.root(), fs::perms(0755));
    fs::permissions(home.root() / "data", fs::perms(0555));
    const int status = status_without_privileges(
        [&] { return names(save_error(file), home.root() / "data" / "config.json.tmp", EACCES); });
    fs::permissions(home.root() / "data", fs::perms(0755));
    EXPECT_EQ(status, 0) << "1: the save did not fail with the path and EACCES; 2: privileges not dropped";
    EXPECT_EQ(slurp(file), OLD);
    EXPECT_FALSE(fs::exists(home.root() / "data" / "config.json.tmp"));
}

}  // namespace
}  // namespace quillet::config
