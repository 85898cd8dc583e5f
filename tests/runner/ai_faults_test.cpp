// The AI tool killed by the system (SIGKILL, as the out-of-memory killer does) while its answer
// streams: the pieces shown so far stay shown, and the run ends as a failure, never as an answer.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runner/ai_runner.h"
#include "standin.h"
#include "support/temp_home.h"

namespace quillet::runner {
namespace {

using tests::Outcome;
using tests::ScopedEnv;

// The stand-in's pid once it has logged its start (a whole line), waiting for that.
pid_t logged_pid(const std::filesystem::path& log)
{
    for (std::string text = quillet::testing::slurp(log);; text = quillet::testing::slurp(log)) {
        if (text.ends_with('\n'))
            return tests::read_standin_log(log).pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(AiRunnerKilled, AToolKilledMidStreamIsAFailureForBothRunners)
{
    const quillet::testing::TempHome home;
    const std::filesystem::path log = home.root() / "argv.jsonl";
    // A long answer in small, slow pieces: the tool is still writing when it is killed.
    const ScopedEnv env({ { "TOLK_ANSWER", std::string(200, 'a') }, { "TOLK_PIECE", "1" },
        { "TOLK_PAUSE_MS", "20" }, { "TOLK_ARGV_LOG", log.string() } });
    const AIReplyConfig config = tests::standin_config();
    const ArgumentVector cmd = plain_vector(config.command, config.args, "在吗");
    const Outcome killed { "failed", "AI 命令被信号 SIGKILL（9）终止" };

    std::vector<std::string> pieces;
    const ChunkCallback kill_after_first = [&](const std::string& piece) {
        pieces.push_back(piece);
        if (pieces.size() == 1)
            ::kill(logged_pid(log), SIGKILL);
    };
    EXPECT_EQ(tests::outcome_of([&] { return run_ai_stream(cmd, config, kill_after_first); }), killed);
    EXPECT_FALSE(pieces.empty());
    EXPECT_LT(pieces.size(), 200u);

    // The one-shot runner, killed while the tool runs; what it wrote so far may become the message.
    std::filesystem::remove(log);
    std::thread killer([&] { ::kill(logged_pid(log), SIGKILL); });
    EXPECT_EQ(tests::outcome_of([&] { return invoke_ai(cmd, config); }).kind, "failed");
    killer.join();
}

}  // namespace
}  // namespace quillet::runner
