/*
 * Checks how the AI tool's executable is found and how the argument vectors that start it are put
 * together. The lookup tests write small scripts into a temporary home and point PATH there for
 * the length of the test, so their files must exist before the lookup runs. The vector tests start
 * nothing: they compare each builder's result element by element with the expected list.
 */
#include "runner/ai_command.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "runner/ai_reply_config.h"
#include "standin.h"
#include "support/temp_home.h"

namespace quillet::runner {
namespace {

namespace fs = std::filesystem;

fs::path make_file(const quillet::testing::TempHome& home, const std::string& relative, bool executable)
{
    const fs::path file = home.write(relative, "#!/bin/sh\n");
    // The permissions are replaced, not added to, so a file that is not executable exists and can
    // be read but has no execute bit for anyone.
    fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return file;
}

// The fallback locations lie outside the temporary home, so changing PATH cannot hide a tool
// installed there.
bool fallback_installed()
{
    for (const char* fallback : AI_COMMAND_FALLBACKS) {
        if (fs::exists(fallback))
            return true;
    }
    return false;
}

TEST(ResolveAiCommand, TakesTheFirstExecutableToolOnTheSearchPath)
{
    const quillet::testing::TempHome home;
    make_file(home, "a/tolk", false);  // not executable: skipped
    fs::create_directories(home.root() / "b/tolk");  // a folder: skipped
    const fs::path wanted = make_file(home, "c/tolk", true);
    // A second usable tool further along, so that taking the last match instead of the first would
    // show.
    make_file(home, "d/tolk", true);
    const std::string root = home.root().string();
    const tests::ScopedEnv env({ { "PATH", root + "/a:" + root + "/b:" + root + "/c:" + root + "/d" } });
    EXPECT_EQ(resolve_ai_command(), wanted.string());
    EXPECT_EQ(find_on_path("tolk"), wanted.string());
    // A plain search reports a missing name as nullopt, whereas the settings record below keeps
    // the bare name.
    EXPECT_EQ(find_on_path("vell-kb"), std::nullopt);
}

TEST(ResolveAiCommand, IsLookedUpAgainForEverySettingsRecord)
{
    if (fallback_installed())
        GTEST_SKIP() << "a tolk is installed at a fallback location";
    const quillet::testing::TempHome home;
    const tests::ScopedEnv env({ { "PATH", home.root().string() } });
    EXPECT_EQ(AIReplyConfig().command, "tolk");  // the bare name: starting it reports it missing
    const fs::path installed = make_file(home, "tolk", true);
    // The file appeared after the first record was built, so a lookup cached for the process would
    // still give "tolk" here.
    EXPECT_EQ(AIReplyConfig().command, installed.string());
}

TEST(ArgumentVectors, HoldEveryElementInOrderWithThePromptLast)
{
    struct Case {
        const char* name;
        ArgumentVector actual;
        ArgumentVector expected;
    };
    // The empty string after --tools is an element of its own; dropping it would put the next flag
    // in its place. Own arguments replace the defaults entirely, a path with a space stays one
    // element, and each file brings its own --add-file, so no files means no such flag.
    const Case cases[] = {
        { "plain, default arguments", plain_vector("tolk", default_ai_args(), "P"),
            { "tolk", "--code", "-p", "--tools", "", "--no-session-persistence", "P" } },
        { "plain, own arguments", plain_vector("/opt/ai", { "-x", "" }, "P"), { "/opt/ai", "-x", "", "P" } },
        { "directory", directory_vector("tolk", "/vault", "P"),
            { "tolk", "--code", "-p", "--add-dir", "/vault", "--no-session-persistence", "P" } },
        { "files", file_vector("tolk", { "/v/a.md", "/v/b c.md" }, "P"),
            { "tolk", "--code", "-p", "--no-session-persistence", "--add-file", "/v/a.md", "--add-file",
                "/v/b c.md", "P" } },
        { "no files", file_vector("tolk", {}, "P"),
            { "tolk", "--code", "-p", "--no-session-persistence", "P" } },
        { "extraction", extraction_vector("tolk", "P"),
            { "tolk", "--code", "-p", "--tools", "", "--no-session-persistence", "P" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace
}  // namespace quillet::runner
