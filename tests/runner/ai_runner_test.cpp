#include "runner/ai_runner.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <gtest/gtest.h>

#include "standin.h"
#include "support/temp_home.h"

namespace quillet::runner {
namespace {

using tests::Outcome;
using tests::outcome_of;
using tests::ScopedEnv;

const std::string ANSWER = "好的，马上处理";

Outcome one_shot(const AIReplyConfig& config, const std::string& prompt = "在吗")
{
    return outcome_of([&] { return invoke_ai(plain_vector(config.command, config.args, prompt), config); });
}

// Passes neither a callback nor a cancel token, so the streaming runner has to work without them.
Outcome streamed(const AIReplyConfig& config, const std::string& prompt = "在吗")
{
    return outcome_of(
        [&] { return run_ai_stream(plain_vector(config.command, config.args, prompt), config); });
}

TEST(AiRunnerOutcome, BothRunnersReportEachWayTheToolEnds)
{
    const AIReplyConfig config = tests::standin_config();
    // The message quotes the command without the prompt. Its arguments are joined with single
    // spaces, so the empty value of --tools shows as two spaces in a row.
    const std::string empty_one_shot = "AI 命令没有输出，请在终端确认可用：" + config.command
        + " --code -p --tools  --no-session-persistence";
    const Outcome empty_stream { "empty", "AI 命令没有输出，请确认命令可用" };
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        Outcome one_shot;
        Outcome stream;
    };
    // The runners differ in two cases. After a failure with text only on standard output, the
    // one-shot run uses that text as the message while the stream reports the exit status; invalid
    // UTF-8 is refused by the one-shot run but the stream still ends with the answer. The megabyte
    // on standard error is more than a pipe normally holds, so a runner that drained only standard
    // output would leave the tool blocked.
    const Case cases[] = {
        { "status 3, nothing written", { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "3" } },
            { "failed", "AI 命令退出码: 3" }, { "failed", "AI 命令退出码: 3" } },
        { "status 3 with a message",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "3" }, { "TOLK_MESSAGE", "额度不足，请充值\n" } },
            { "failed", "额度不足，请充值" }, { "failed", "额度不足，请充值" } },
        // The one-shot run picks standard error before trimming, so white space there still wins.
        { "status 3, white space on standard error",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "3" }, { "TOLK_MESSAGE", " \u3000\n" },
                { "TOLK_STDOUT", "部分输出" } },
            { "failed", "AI 命令退出码: 3" }, { "failed", "AI 命令退出码: 3" } },
        { "status 3, standard output only",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "3" }, { "TOLK_STDOUT", "  部分输出\n" } },
            { "failed", "部分输出" }, { "failed", "AI 命令退出码: 3" } },
        { "ended by a signal", { { "TOLK_FAULT", "signal" }, { "TOLK_SIGNAL", "15" } },
            { "failed", "AI 命令被信号 SIGTERM（15）终止" },
            { "failed", "AI 命令被信号 SIGTERM（15）终止" } },
        { "status 0, nothing written", { { "TOLK_FAULT", "silent" } }, { "empty", empty_one_shot },
            empty_stream },
        { "status 0, white space only", { { "TOLK_FAULT", "blank" } }, { "empty", empty_one_shot },
            empty_stream },
        { "a megabyte on standard error first", { { "TOLK_FAULT", "flood" } }, { "ok", ANSWER },
            { "ok", ANSWER } },
        { "invalid UTF-8", { { "TOLK_FAULT", "invalid" } },
            { "not_utf8", "AI 命令的输出不是有效的 UTF-8 文本" }, { "ok", ANSWER } },
    };
    const ScopedEnv common({ { "TOLK_ANSWER", ANSWER }, { "TOLK_PAUSE_MS", "0" } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, on top of the common settings, so one case's fault does
        // not reach the next.
        const ScopedEnv env(c.env);
        EXPECT_EQ(one_shot(config), c.one_shot);
        EXPECT_EQ(streamed(config), c.stream);
    }
}

TEST(AiRunnerOutcome, AFloodOfStandardErrorIsKeptWholeForTheMessage)
{
    const ScopedEnv env(
        { { "TOLK_FAULT", "flood" }, { "TOLK_STATUS", "2" }, { "TOLK_FLOOD_BYTES", "1048576" } });
    const AIReplyConfig config = tests::standin_config();
    for (const Outcome& outcome : { one_shot(config), streamed(config) }) {
        EXPECT_EQ(outcome.kind, "failed");
        // 1048576 bytes are written and 1048575 remain, so the message is the whole of standard
        // error and not just its beginning or end.
        EXPECT_EQ(outcome.text.size(), 1048576u - 1);  // the last line feed is trimmed
    }
}

TEST(AiRunnerOutcome, AMissingExecutableIsNamedAsConfigured)
{
    // A bare name that has to be searched for and a full path that does not exist must end alike,
    // with the command quoted just as it was configured.
    for (const char* command : { "quillet-no-such-ai-tool", "/nonexistent/folder/tolk" }) {
        SCOPED_TRACE(command);
        AIReplyConfig config;
        config.command = command;
        const Outcome expected { "not_found", std::string("未找到 AI 命令: ") + command };
        EXPECT_EQ(one_shot(config), expected);
        EXPECT_EQ(streamed(config), expected);
    }
}

TEST(AiRunnerOutcome, AToolThatCannotBeExecutedIsAGeneralError)
{
    const quillet::testing::TempHome home;
    const std::filesystem::path tool = home.write("tolk", "#!/bin/sh\necho hi\n");
    namespace fs = std::filesystem;
    // The file exists but has no execute bit, so this is not the "not found" case above.
    fs::permissions(tool, fs::perms::owner_read | fs::perms::owner_write);
    AIReplyConfig config;
    config.command = tool.string();
    const ArgumentVector cmd = plain_vector(config.command, config.args, "在吗");
    // Called without the Outcome helper because the type of the exception is what is checked.
    EXPECT_THROW(invoke_ai(cmd, config), std::system_error);
    EXPECT_THROW(run_ai_stream(cmd, config), std::system_error);
}

TEST(AiRunnerTimeLimit, ASilentToolIsKilledAtTheDeadline)
{
    const quillet::testing::TempHome home;
    const std::filesystem::path log = home.root() / "argv.jsonl";
    const ScopedEnv env({ { "TOLK_FAULT", "hang" }, { "TOLK_ARGV_LOG", log.string() } });
    // Long enough for a sanitizer build of the stand-in to start and log its pid.
    const AIReplyConfig config = tests::standin_config(3);
    const Outcome timeout { "timeout", "AI 生成超时，请稍后重试" };
    EXPECT_EQ(one_shot(config), timeout);
    // The time-out must also end the process, not merely stop waiting for it.
    EXPECT_TRUE(tests::process_gone(tests::read_standin_log(log).pid));
    // Removed so that the pid read after the second run is that run's own, not the first tool's,
    // which is already gone.
    std::filesystem::remove(log);
    EXPECT_EQ(streamed(config), timeout);
    EXPECT_TRUE(tests::process_gone(tests::read_standin_log(log).pid));
}

TEST(AiRunnerVector, EveryElementReachesTheToolAsOneArgumentWithoutAShell)
{
    const quillet::testing::TempHome home;
    const std::filesystem::path log = home.root() / "argv.jsonl";
    const std::filesystem::path witness = home.root() / "witness";
    const ScopedEnv env({ { "TOLK_ARGV_LOG", log.string() }, { "TOLK_PAUSE_MS", "0" } });
    // A shell would create the witness file through $(touch ...), and would also act on the
    // backquotes, quotes, separators and wildcard. The real line break and the literal backslash-n
    // must both arrive unchanged.
    const std::string prompt = "对方: $(touch " + witness.string() + ") `id` \"引号\" 'x' ; | & *\n第二行\\n";
    const AIReplyConfig config = tests::standin_config();
    const ArgumentVector cmd = plain_vector(config.command, config.args, prompt);
    EXPECT_EQ(outcome_of([&] { return invoke_ai(cmd, config); }).kind, "ok");
    EXPECT_EQ(tests::read_standin_log(log).argv, cmd);
    // Counting from 0: the tool, --code, -p, --tools, then the empty value. This makes sure the
    // comparison above really covered an empty argument.
    EXPECT_EQ(cmd[4], "");
    EXPECT_FALSE(std::filesystem::exists(witness));
}

}  // namespace
}  // namespace quillet::runner
