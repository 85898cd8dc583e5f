#include "runner/ai_runner.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>

#include "common/text.h"
#include "runner/utf8_stream.h"
#include "standin.h"
#include "support/temp_home.h"

namespace quillet::runner {
namespace {

using tests::Outcome;
using tests::outcome_of;
using tests::ScopedEnv;

// The outcome's text is the trimmed answer, while the chunks keep the pieces as they were
// delivered.
struct Streamed {
    Outcome outcome;
    std::vector<std::string> chunks;
};

// Streams the default plain vector; `on_piece` sees each piece after it is recorded.
Streamed stream(const AIReplyConfig& config, const CancelToken* cancel = nullptr,
    const std::function<void(const std::string&)>& on_piece = {})
{
    Streamed s;
    const ChunkCallback on_chunk = [&](const std::string& piece) {
        // Recorded before on_piece runs, so a piece still counts when on_piece throws; the
        // failing-callback test depends on this order.
        s.chunks.push_back(piece);
        if (on_piece)
            on_piece(piece);
    };
    const ArgumentVector cmd = plain_vector(config.command, config.args, "在吗");
    s.outcome = outcome_of([&] { return run_ai_stream(cmd, config, on_chunk, cancel); });
    return s;
}

TEST(AiStream, AnAnswerWrittenAtTheEndIsOneUntrimmedChunk)
{
    const ScopedEnv env({ { "TOLK_ANSWER", "  好的\n" }, { "TOLK_PIECE", "0" } });
    const Streamed s = stream(tests::standin_config());
    EXPECT_EQ(s.outcome, (Outcome { "ok", "好的" }));
    // With a piece size of 0 the answer comes in one write. The white space stays in the chunk,
    // and only the returned answer is trimmed.
    EXPECT_EQ(s.chunks, std::vector<std::string> { "  好的\n" });
}

TEST(AiStream, PiecesArriveInOrderAndJoinToTheAnswer)
{
    const std::string answer = "您好，😀 订单已经发出，预计明天送达。";
    const ScopedEnv env({ { "TOLK_ANSWER", answer }, { "TOLK_PIECE", "2" }, { "TOLK_PAUSE_MS", "20" } });
    const Streamed s = stream(tests::standin_config());
    EXPECT_EQ(s.outcome, (Outcome { "ok", answer }));
    // Only a lower bound, because neighbouring pieces may be picked up by one read.
    EXPECT_GT(s.chunks.size(), 3u);
    EXPECT_EQ(text::join(s.chunks, ""), answer);
}

TEST(AiStream, ACharacterSplitBetweenTwoReadsArrivesWhole)
{
    // The stand-in writes "ok" and the first two bytes of 好, pauses, then writes the rest.
    const ScopedEnv env({ { "TOLK_ANSWER", "ok好的" }, { "TOLK_FAULT", "split" } });
    const Streamed s = stream(tests::standin_config());
    EXPECT_EQ(s.outcome, (Outcome { "ok", "ok好的" }));
    // The first read holds "ok" and two of the three bytes of 好. Those two are held back until the
    // third arrives, so no chunk ends inside a character.
    EXPECT_EQ(s.chunks, (std::vector<std::string> { "ok", "好的" }));
}

TEST(AiStream, AFailingCallbackDoesNotStopTheStream)
{
    const std::string answer = "第一段，第二段，第三段。";
    const ScopedEnv env({ { "TOLK_ANSWER", answer }, { "TOLK_PIECE", "3" }, { "TOLK_PAUSE_MS", "10" } });
    // The callback throws on every piece, yet later pieces must still be delivered and the whole
    // answer returned.
    const Streamed s = stream(tests::standin_config(), nullptr,
        [](const std::string&) { throw std::runtime_error("view is gone"); });
    EXPECT_EQ(s.outcome, (Outcome { "ok", answer }));
    EXPECT_EQ(text::join(s.chunks, ""), answer);
}

TEST(AiStreamCancel, CancellingASilentToolEndsTheRunPromptlyAndKillsIt)
{
    const quillet::testing::TempHome home;
    const std::filesystem::path log = home.root() / "argv.jsonl";
    const ScopedEnv env({ { "TOLK_FAULT", "hang" }, { "TOLK_ARGV_LOG", log.string() } });
    CancelToken token;
    std::chrono::steady_clock::time_point cancelled_at;
    std::thread canceller([&] {
        // Waits until the tool has started, so the cancel meets a running process and the log
        // already holds the pid read below.
        tests::wait_for_standin_start(log);
        cancelled_at = std::chrono::steady_clock::now();
        token.cancel();
    });
    const Streamed s = stream(tests::standin_config(60), &token);
    // Taken before the join, so that time spent waiting for the canceller does not count towards
    // the run.
    const auto ended_at = std::chrono::steady_clock::now();
    // The other thread writes cancelled_at; joining it first is what makes reading that value
    // below free of a data race.
    canceller.join();
    EXPECT_EQ(s.outcome, (Outcome { "cancelled", "已取消生成" }));
    // The tool would stay silent for an hour and the limit is a minute: the cancel ended it.
    EXPECT_LT(ended_at - cancelled_at, std::chrono::seconds(2));
    EXPECT_TRUE(tests::process_gone(tests::read_standin_log(log).pid));
}

TEST(AiStreamCancel, ACancelWinsOverAFinishedOrFailedRun)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        bool cancel_first;
    };
    // In the first two cases the callback cancels when output arrives, which is why the failing
    // one also writes 部分: without a piece nothing would cancel it. The hanging tool writes
    // nothing, so its token is set before the run.
    const Case cases[] = {
        { "finished with status 0", { { "TOLK_ANSWER", "好的" }, { "TOLK_PIECE", "0" } }, false },
        { "failed with status 3",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STDOUT", "部分" }, { "TOLK_STATUS", "3" } }, false },
        { "cancelled before the start", { { "TOLK_FAULT", "hang" } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env(c.env);
        CancelToken token;
        if (c.cancel_first)
            token.cancel();
        // The tool writes its whole output at once, so it has finished when the agent cancels.
        const auto cancel = [&](const std::string&) { token.cancel(); };
        const Streamed s = stream(tests::standin_config(), &token, cancel);
        // Without the cancel the first case would have ended as "ok"; the request to cancel takes
        // precedence over a result that is already there.
        EXPECT_EQ(s.outcome, (Outcome { "cancelled", "已取消生成" }));
    }
}

TEST(AiRunnerGrandchild, OutputHeldOpenByAGrandchildDoesNotHoldTheRun)
{
    const quillet::testing::TempHome home;
    const std::filesystem::path log = home.root() / "argv.jsonl";
    // The grandchild sleeps for 30 seconds against a limit of 10, so a run that waited for the end
    // of output would report a time-out instead of the answer.
    const ScopedEnv env({ { "TOLK_FAULT", "grandchild" }, { "TOLK_SLEEP", "30" }, { "TOLK_ANSWER", "好的" },
        { "TOLK_ARGV_LOG", log.string() }, { "TOLK_PAUSE_MS", "0" } });
    // A limit well below the grandchild's sleep: waiting for the pipe to close would time out.
    const AIReplyConfig config = tests::standin_config(10);
    const ArgumentVector cmd = plain_vector(config.command, config.args, "在吗");
    EXPECT_EQ(outcome_of([&] { return invoke_ai(cmd, config); }), (Outcome { "ok", "好的" }));
    EXPECT_EQ(stream(config).outcome, (Outcome { "ok", "好的" }));
    // The test's own tidying up: a grandchild that is still asleep should not outlive it. The
    // result of kill is ignored, as the process may already be gone.
    for (pid_t grandchild : tests::read_standin_log(log).grandchildren)
        ::kill(grandchild, SIGKILL);
}

}  // namespace
}  // namespace quillet::runner
