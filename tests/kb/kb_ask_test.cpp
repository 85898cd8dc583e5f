/*
 * Checks the retrieval that takes a whole chat message as its query: how the message is broken
 * into units, which note comes first, when a score counts as confident, and that a cancel stops
 * it. The ranking tests write a few notes to a temporary vault, rebuild the index and then ask, in
 * that order, because the answers come from the database and not from the files. Confidence is a
 * comparison with ASK_CONFIDENT_SCORE: a weak hit may be returned as long as it stays below that
 * line.
 */
#include "kb/search/kb_ask.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "kb/index/index_db.h"
#include "kb/search/kb_search.h"
#include "kb/text/chat_words.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

using testing::TempVault;
using testing::titles_of;

std::vector<std::string> unit_texts(const std::vector<ChatUnit>& units)
{
    std::vector<std::string> texts;
    for (const ChatUnit& unit : units)
        texts.push_back(unit.text);
    return texts;
}

TEST(ChatUnits, WordsNotStrayCharactersCodesWholeBothScriptsFolded)
{
    // The units are compared in chat order. Letters are lower-cased, full-width forms narrowed,
    // and 退貨 becomes 退货, so that a chat can meet a note typed in another form; letters and digits
    // joined by an underscore stay one unit, as err_4410.
    const struct {
        const char* chat;
        std::vector<std::string> units;
    } cases[] = {
        // Noise goes word by word: 还款 keeps its 还, 在线 its 在.
        { "你好在吗，怎么还款", { "还款" } },
        { "在线客服", { "在线" } },
        { "报错 E7301 和 ERR_4410", { "报错", "e7301", "err_4410" } },
        { "订单号 20240511093345", { "订单号", "20240511093345" } },
        { "我想退貨", { "退货" } },
        { "ＡＥＲＯ　X5", { "aero", "x5" } },
        { "谢谢！！ 好的 嗯嗯", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chat);
        EXPECT_EQ(unit_texts(chat_units(c.chat)), c.units);
    }
}

// Googletest makes a new fixture object for each test, so each gets its own vault and index. The
// notes have to be written before rebuild_index, which reads them.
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
    // The words that matter come with greetings, an order number, a typo (发漂 for 发票) or
    // traditional characters around them.
    const struct {
        const char* chat;
        const char* title;
    } cases[] = {
        { "你好 在吗 我的耳机没有声音了 订单号 20240511093345", "耳机右边没有声音" },
        { "aerobuds 右边不响，没声音", "耳机右边没有声音" },
        { "钱什么时候到账？退款好几天了", "退款到账时间" },
        { "公司报销要开个发漂，电子发票怎么申请", "如何开发票" },
        { "我想退款，錢什麼時候到賬", "退款到账时间" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chat);
        // The literal search has to fail on the same index, or the case would show nothing that
        // ask adds.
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
    // Noise alone, a vault path the index holds no note of, a missing database and a limit of 0
    // each give an empty list, not an exception.
    EXPECT_TRUE(ask("你好 在吗 谢谢", v.vault, 5, v.db).empty());
    EXPECT_TRUE(ask("耳机没有声音", v.vault + "-other", 5, v.db).empty());
    EXPECT_TRUE(ask("耳机没有声音", v.vault, 5, v.db + ".missing").empty());
    EXPECT_TRUE(ask("耳机没有声音", v.vault, 0, v.db).empty());
    // Nothing in the notes is about the weather, so a hit is allowed here but not a confident one.
    const std::vector<SearchResult> off_topic = ask("明天天气怎么样", v.vault, 5, v.db);
    EXPECT_TRUE(off_topic.empty() || off_topic.front().score < ASK_CONFIDENT_SCORE);
    runner::CancelToken cancelled;
    cancelled.cancel();
    EXPECT_TRUE(ask("耳机没有声音", v.vault, 5, v.db, &cancelled).empty());
    EXPECT_TRUE(search("耳机", v.vault, 5, v.db, &cancelled).empty());
}

TEST(AskRanking, CodesFindTheirNoteAndSiblingsAreOrderedOnMerit)
{
    TempVault v;
    // The generic note holds 报错 and the activation note does not, so 报错 E7301 comes out right only
    // if the code weighs more than the common word.
    v.note("a-generic.md", "---\ntitle: 常见报错汇总\n---\n遇到报错请先重启软件，再联系售后。");
    v.note("b-activate.md",
        "---\ntitle: 激活失败 E7301\ntags: [激活]\n---\n激活码无效，请核对版本后复制粘贴，不要带空格。");
    v.note("c-login.md", "---\ntitle: 登录失败 ERR_4410\n---\n登录已过期，检查电脑时间后重新登录。");
    v.note("d-install-win.md", "---\ntitle: Windows 版安装失败\n---\n安装包右键以管理员身份运行。");
    v.note("e-install-mac.md", "---\ntitle: macOS 版安装失败\n---\n把应用拖到应用程序文件夹再打开。");
    rebuild_index(v.vault, v.db);
    // Digits alone are enough for a code with a prefix: 4410 finds ERR_4410, though chat_units
    // keeps such a code in one piece.
    const struct {
        const char* chat;
        const char* title;
    } cases[] = {
        { "E7301", "激活失败 E7301" },
        { "报错 E7301", "激活失败 E7301" },
        { "4410", "登录失败 ERR_4410" },
        // The scenario names the platform: the sibling that matches it comes first, whichever
        // the index holds first.
        { "mac 上安装失败", "macOS 版安装失败" },
        { "windows 安装失败", "Windows 版安装失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chat);
        const std::vector<SearchResult> hits = ask(c.chat, v.vault, 5, v.db);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().title, c.title);
    }
}

TEST(AskConfidence, ShortVagueAndOffTopicChatsNeverReachTheLine)
{
    TempVault v;
    v.note("refund.md",
        "---\ntitle: 退款进度\ntags: [退款]\n---\n退款审核通过后原路退回，微信一到三个工作日到账。");
    v.note("speed.md", "---\ntitle: 网速慢排查\ntags: [网速]\n---\n用网线直连光猫测速，仍然慢就重启光猫。");
    v.note("wifi.md",
        "---\ntitle: 修改 WiFi 密码\n---\n登录 192.168.1.1，在无线设置里修改密码，之后设备重新连接。");
    rebuild_index(v.vault, v.db);
    // The chats carry no subject that the notes treat; an empty list and a low score are both
    // accepted.
    for (const char* chat : { "谢谢", "还是不行", "又不行了", "明天天气怎么样", "好的 知道了" }) {
        SCOPED_TRACE(chat);
        const std::vector<SearchResult> hits = ask(chat, v.vault, 5, v.db);
        EXPECT_TRUE(hits.empty() || hits.front().score < ASK_CONFIDENT_SCORE);
    }
}

TEST(AskConfidence, ANoteSharingOneWordWithAChatAboutSomethingElseStaysBelowTheLine)
{
    TempVault v;
    v.note("courier.md",
        "---\ntitle: 快递员联系方式\ntags: [快递]\n---\n快递员的电话在物流详情里，派送前会联系您。");
    v.note("refund.md",
        "---\ntitle: 退款进度\ntags: [退款]\n---\n退款审核通过后原路退回，微信一到三个工作日到账。");
    v.note("speed.md", "---\ntitle: 网速慢排查\ntags: [网速]\n---\n用网线直连光猫测速，仍然慢就重启光猫。");
    v.note("return.md",
        "---\ntitle: 退货寄回地址\ntags: "
        "[退货]\n---\n退货请寄到售后仓库，寄回前在订单页面申请退货并填写快递单号。");
    rebuild_index(v.vault, v.db);
    // Both chats must put the courier note first, and only the score tells them apart: 快递员 and 电话
    // are both in that note, so the second chat is answered by it.
    const struct {
        const char* chat;
        bool confident;
    } cases[] = {
        // 快递 is all it shares with the courier note; 投诉, 态度, 恶劣 and 工号 are in no note.
        { "我想投诉快递员态度恶劣 要他的工号", false },
        { "快递员电话是多少", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chat);
        const std::vector<SearchResult> hits = ask(c.chat, v.vault, 5, v.db);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().title, "快递员联系方式");
        EXPECT_EQ(hits.front().score >= ASK_CONFIDENT_SCORE, c.confident) << hits.front().score;
    }
}

TEST(AskVectors, KeptWithTheIndexByRebuildAndUpdate)
{
    TempVault v;
    v.note("refund.md",
        "---\ntitle: 退款进度\n---\n退款审核通过后原路退回，到账时间看支付渠道，有疑问请联系客服。");
    v.note("speed.md", "---\ntitle: 网速慢排查\n---\n用网线直连光猫测速，仍然慢就重启光猫。");
    v.note("wifi.md",
        "---\ntitle: 修改 WiFi 密码\n---\n登录光猫管理页面，在无线设置里修改密码，有疑问请联系客服。");
    rebuild_index(v.vault, v.db);
    // Opens the database anew at each call, so it counts what the last write committed.
    const auto stored_vectors = [&] {
        Database db = open_db_for_reading(v.db);
        Statement count = db.prepare("SELECT count(*) FROM kb_ask_vectors");
        count.step();
        return count.integer(0);
    };
    // Every note shares words with another one, so each has a vector.
    EXPECT_EQ(stored_vectors(), 3);
    // One note comes and one goes, so 3 + 1 - 1 vectors are expected after the update.
    v.note(
        "invoice.md", "---\ntitle: 开发票\n---\n在订单页面申请电子发票，填写抬头和税号，有疑问请联系客服。");
    std::filesystem::remove(std::filesystem::path(v.vault) / "wifi.md");
    update_index(v.vault, v.db);
    EXPECT_EQ(stored_vectors(), 3);
    // The literal search is untouched by the retrieval's tables.
    EXPECT_EQ(titles_of(search("网速慢排查", v.vault, 15, v.db)), std::vector<std::string> { "网速慢排查" });
}

// 500 more notes whose bodies are long runs of one letter: cheap to index (one trigram), slow to
// scan and to count, so that both searches still run when the cancel comes.
void add_large_notes(const std::string& db_path)
{
    Database db = open_db(db_path);
    // Rows go straight into the full-text table, with no files behind them. Path numbers go on
    // from the rows already there: a batch added after 500 rows starts at 501, so no path comes
    // twice.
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
        // The index is shared by both cases, so the second starts with what the first has grown.
        // At 64 batches, 32,000 notes, the test gives up.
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
        // Starts with one hit, so that an empty list at the end can only have come from the
        // search.
        std::vector<SearchResult> hits { SearchResult {} };
        Clock::time_point cancelled_at;
        std::thread worker([&] { hits = c.run(&token); });
        // With whole at 200 ms the cancel comes at about 50 ms, some 150 ms of work remain, and
        // the worker must end within 100 ms.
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
