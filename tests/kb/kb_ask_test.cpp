#include "kb/search/kb_ask.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "kb/index/index_db.h"
#include "kb/search/chat_terms.h"
#include "kb/search/kb_search.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

using testing::TempVault;
using testing::titles_of;

TEST(ChatTerms, DropsChatNoiseAndCutsChineseIntoPairs)
{
    const struct {
        const char* chat;
        std::vector<std::string> terms;
    } cases[] = {
        { "你好在吗？耳机没声音", { "耳机", "机没", "没声", "声音" } },
        { "订单号 20240511093345 的 AeroBuds Pro", { "订单", "单号", "aerobuds", "pro" } },
        { "ＡＥＲＯ　X5 退款退款", { "aero", "x5", "退款", "款退" } },
        { "谢谢！！ 好的 嗯嗯", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chat);
        EXPECT_EQ(chat_terms(c.chat), c.terms);
    }
}

class AskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        v.note("buds.md",
            "---\ntitle: 耳机右边没有声音\ntags: [耳机, AeroBuds]\nscenario: 单耳无声\n---\n"
            "把耳机放回充电盒，长按按键十秒恢复出厂设置后重新配对。");
        v.note("refund.md",
            "---\ntitle: 退款到账时间\ntags: [退款]\n---\n退款审核通过后原路退回，一到三个工作日到账。");
        v.note("invoice.md", "---\ntitle: 如何开发票\ntags: [发票]\n---\n在订单详情页申请电子发票。");
        rebuild_index(v.vault, v.db);
    }
    TempVault v;
};

TEST_F(AskTest, FindsTheAnsweringNoteWhereTheLiteralSearchFindsNothing)
{
    const struct {
        const char* chat;
        const char* title;
    } cases[] = {
        { "你好 在吗 我的耳机没有声音了 订单号 20240511093345", "耳机右边没有声音" },
        { "aerobuds 右边不响，没声音", "耳机右边没有声音" },
        { "钱什么时候到账？退款好几天了", "退款到账时间" },
        { "公司报销要开个发漂，电子发票怎么申请", "如何开发票" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chat);
        EXPECT_TRUE(search(c.chat, v.vault, 15, v.db).empty());
        const std::vector<SearchResult> hits = ask(c.chat, v.vault, 5, v.db);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().title, c.title);
        for (std::size_t i = 1; i < hits.size(); ++i)
            EXPECT_GE(hits[i - 1].score, hits[i].score);
    }
}

TEST_F(AskTest, NoiseOtherVaultsAndFailuresGiveNothingConfident)
{
    EXPECT_TRUE(ask("你好 在吗 谢谢", v.vault, 5, v.db).empty());
    EXPECT_TRUE(ask("耳机没有声音", v.vault + "-other", 5, v.db).empty());
    EXPECT_TRUE(ask("耳机没有声音", v.vault, 5, v.db + ".missing").empty());
    EXPECT_TRUE(ask("耳机没有声音", v.vault, 0, v.db).empty());
    const std::vector<SearchResult> off_topic = ask("明天天气怎么样", v.vault, 5, v.db);
    EXPECT_TRUE(off_topic.empty() || off_topic.front().score < ASK_CONFIDENT_SCORE);
    runner::CancelToken cancelled;
    cancelled.cancel();
    EXPECT_TRUE(ask("耳机没有声音", v.vault, 5, v.db, &cancelled).empty());
    EXPECT_TRUE(search("耳机", v.vault, 5, v.db, &cancelled).empty());
}

// 500 more notes whose bodies are long runs of one letter: cheap to index (one trigram), slow to
// scan and to count, so that both searches still run when the cancel comes.
void add_large_notes(const std::string& db_path)
{
    Database db = open_db(db_path);
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
            " INSERT INTO kb_fts (path, title, tags, scenario, body)"
            " SELECT '/vault/' || ((SELECT count(*) FROM kb_fts) + i) || '.md', '', '', '',"
            " printf('%.*c', 60000, 'x') FROM n");
}

TEST(AskCancel, BothSearchesStopLongBeforeTheyWouldHaveEnded)
{
    TempVault v;
    add_large_notes(v.db);
    using Clock = std::chrono::steady_clock;
    const struct {
        const char* name;
        std::function<std::vector<SearchResult>(const runner::CancelToken*)> run;
    } cases[] = {
        { "literal search, substring level",
            [&](const runner::CancelToken* c) { return search("a b c d e f g h", "/vault", 15, v.db, c); } },
        { "chat retrieval", [&](const runner::CancelToken* c) { return ask("xx", "/vault", 5, v.db, c); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cancel must come while the search still runs for the check to mean anything: the
        // index grows until the uncancelled search takes long enough on this machine.
        Clock::duration whole {};
        for (int batches = 1;; ++batches) {
            const auto start = Clock::now();
            c.run(nullptr);
            whole = Clock::now() - start;
            if (whole > std::chrono::milliseconds(100))
                break;
            ASSERT_LT(batches, 64) << "a search over " << batches * 500 << " long notes stays this quick";
            add_large_notes(v.db);
        }

        runner::CancelToken token;
        std::vector<SearchResult> hits { SearchResult {} };
        Clock::time_point cancelled_at;
        std::thread worker([&] { hits = c.run(&token); });
        std::this_thread::sleep_for(whole / 4);
        cancelled_at = Clock::now();
        token.cancel();
        worker.join();
        // Measured against the same search uncancelled, so that a slow or busy machine moves both:
        // stopping at the cancel leaves much of the remaining three quarters unrun.
        EXPECT_LT(Clock::now() - cancelled_at, whole / 2);
        EXPECT_TRUE(hits.empty());
    }
}

}  // namespace
}  // namespace quillet::kb
