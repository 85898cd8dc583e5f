/*
 * Checks how a drafted reply is compared with the text finally sent, and how that comparison is
 * stored as a JSON line. The tests of compute_diff and format_ratio work on values alone. Those
 * built on the fixture call log_draft_diff with a fixed clock and a temporary home, then read the
 * file at paths::draft_diff_file() back, so the expected records can be compared byte for byte,
 * time stamp included.
 */
#include "ai/draft_log.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/paths.h"
#include "support/temp_home.h"

namespace quillet::ai {
namespace {

namespace fs = std::filesystem;

// The clock function is state shared by the whole process, so the destructor hands back an empty
// one; otherwise the fixed time would leak into later tests. The home member is built before the
// constructor body runs and destroyed after the destructor body.
class DraftLog : public ::testing::Test {
protected:
    DraftLog()
    {
        clock::set_now_function([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    }
    ~DraftLog() override { clock::set_now_function({}); }

    quillet::testing::TempHome home;
};

TEST(ComputeDiff, MeasuresHowMuchTheAgentChanged)
{
    struct Case {
        const char* original;
        const char* sent;
        bool edited;
        double similarity;
        std::int64_t orig_len, sent_len;
    };
    // Similarity is twice the matching characters over both lengths, rounded to four places: 好的
    // against 好的！ gives 2·2/5 = 0.8. White space is ignored for the edited flag but still counts
    // in lengths and similarity, so the third case is unedited with 2·2/7 = 0.5714.
    const Case cases[] = {
        { "您好，已为您查询", "您好，已为您查询", false, 1.0, 8, 8 },
        { "好的", "好的！", true, 0.8, 2, 3 },
        { " 好的\n", "好的\u3000", false, 0.5714, 4, 3 },  // white space around only: not edited
        { "好的😀", "好的", true, 0.8, 3, 2 },
        { "好的", "", true, 0.0, 2, 0 },
        { "", "", false, 1.0, 0, 0 },
        // 2·1/64 and 2·3/64 are exact ties at the fifth place: they go to the even digit.
        { "abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "accccccccccccccccccccccccccccccc", true, 0.0312, 32, 32 },
        { "abcxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "abcyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", true, 0.0938, 32, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.original) + " / " + c.sent);
        const DraftDiff diff = compute_diff(c.original, c.sent);
        EXPECT_EQ(diff.edited, c.edited);
        EXPECT_EQ(diff.similarity, c.similarity);
        EXPECT_EQ(diff.orig_len, c.orig_len);
        EXPECT_EQ(diff.sent_len, c.sent_len);
        // The difference is signed: 好的 sent as an empty text gives 0 - 2 = -2.
        EXPECT_EQ(diff.len_delta, c.sent_len - c.orig_len);
    }
}

TEST(RatioText, IsTheShortestFormWithAFractionDigit)
{
    // Whole values keep one fraction digit, and 0.0001 must not turn into exponent form.
    const std::pair<double, const char*> cases[] = {
        { 1.0, "1.0" },
        { 0.0, "0.0" },
        { 0.5, "0.5" },
        { 0.8571, "0.8571" },
        { 0.0001, "0.0001" },
        { 0.1, "0.1" },
        { 0.0312, "0.0312" },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(format_ratio(value), expected);
}

TEST_F(DraftLog, WritesOneLineWithKeysInOrderAndTextsAsThemselves)
{
    // The sent text has 11 characters, counting the line break, both quotes, the backslash and the
    // emoji as one each. With two matches the similarity is 2·2/13 = 0.3077. Escapes in the file
    // do not add to sent_len.
    ASSERT_TRUE(
        log_draft_diff("好的", "好的！\n谢谢\"您\"\\😀", { .client_id = "wechat_work", .context_msgs = 12 }));
    EXPECT_EQ(quillet::testing::slurp(paths::draft_diff_file()),
        R"({"ts": "2026-03-04T05:06:07", "client_id": "wechat_work", "context_msgs": 12, )"
        R"("source": "ai_reply", )"
        R"("original": "好的", "sent": "好的！\n谢谢\"您\"\\😀", "edited": true, "similarity": 0.3077, )"
        R"("orig_len": 2, "sent_len": 11, "len_delta": 9})"
        "\n");
}

TEST_F(DraftLog, AppendsRecordsAndLeavesDefaultsEmpty)
{
    ASSERT_TRUE(log_draft_diff("好的", "好的"));
    ASSERT_TRUE(log_draft_diff("第二条", "第二条改", { .source = "other" }));
    EXPECT_EQ(quillet::testing::slurp(paths::draft_diff_file()),
        R"({"ts": "2026-03-04T05:06:07", "client_id": "", "context_msgs": 0, "source": "ai_reply", )"
        R"("original": "好的", "sent": "好的", "edited": false, "similarity": 1.0, )"
        R"("orig_len": 2, "sent_len": 2, "len_delta": 0})"
        "\n"
        R"({"ts": "2026-03-04T05:06:07", "client_id": "", "context_msgs": 0, "source": "other", )"
        R"("original": "第二条", "sent": "第二条改", "edited": true, "similarity": 0.8571, )"
        R"("orig_len": 3, "sent_len": 4, "len_delta": 1})"
        "\n");
}

TEST_F(DraftLog, ABlankDraftIsNotRecorded)
{
    // The ideographic space counts as blank too. The file is looked for after each call, since a
    // false result alone would not show that nothing was written.
    for (const char* original : { "", " \u3000\n" }) {
        EXPECT_FALSE(log_draft_diff(original, "您好"));
        EXPECT_FALSE(fs::exists(paths::draft_diff_file()));
    }
}

TEST_F(DraftLog, CreatesTheFolderOnTheFirstRecord)
{
    paths::Locations nested = paths::current();
    nested.program_dir = home.root() / "new" / "folder";
    paths::set_current(nested);
    EXPECT_TRUE(log_draft_diff("好的", "好的"));
    EXPECT_TRUE(fs::is_regular_file(home.root() / "new" / "folder" / "draft_diffs.jsonl"));
    // The whole mode is compared, so a bit for group or others would fail as well.
    EXPECT_EQ(
        fs::status(home.root() / "new" / "folder" / "draft_diffs.jsonl").permissions(), fs::perms(0600));
}

TEST_F(DraftLog, AFileThatCannotBeWrittenIsSkippedSilently)
{
    // A directory at that path makes opening the file for writing fail. The call must report this
    // by returning false; an exception would fail the test.
    fs::create_directories(paths::draft_diff_file());  // a folder where the file should be
    EXPECT_FALSE(log_draft_diff("好的", "好的"));
}

}  // namespace
}  // namespace quillet::ai
