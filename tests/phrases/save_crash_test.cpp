// A child process saving the library is killed at random moments: the file on disk must always be
// the old or the new library, never a mix, never empty.
#include <csignal>
#include <random>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "phrases/phrase_store.h"
#include "save_crash_libraries.h"
#include "support/temp_home.h"

// POSIX leaves this declaration to the program; posix_spawn needs it to hand the environment on to
// the child.
extern char** environ;

namespace quillet::phrases {
namespace {

using quillet::testing::crash_library;
using quillet::testing::TempHome;

TEST(PhraseSaveCrash, KilledWriterLeavesOldOrNewFile)
{
    TempHome home;
    const auto file = home.root() / "phrases.json";
    const std::string versions[] = { dump_pretty(crash_library(0)), dump_pretty(crash_library(1)) };
    save_phrases(crash_library(0), file);

    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    int saw[2] = { 0, 0 };
    for (int round = 0; round < 60; ++round) {
        const std::string child = PHRASE_SAVE_CHILD;
        const std::string target = file.string();
        char* argv[] = { const_cast<char*>(child.c_str()), const_cast<char*>(target.c_str()), nullptr };
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv, environ), 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string on_disk = read_file(file);
        const bool is_old_or_new = on_disk == versions[0] || on_disk == versions[1];
        ASSERT_TRUE(is_old_or_new) << "round " << round << ": " << on_disk.size() << " bytes";
        ++saw[on_disk == versions[1] ? 1 : 0];
        EXPECT_EQ(load_phrases(file, file), crash_library(on_disk == versions[1] ? 1 : 0));
    }
    EXPECT_GT(saw[0] + saw[1], 0);
}

}  // namespace
}  // namespace quillet::phrases
