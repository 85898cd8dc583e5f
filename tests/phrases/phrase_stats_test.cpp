// The send counts beside the library: counted per group and phrase value, kept across loads in
// their own file, and read safely from a damaged one.
#include "phrases/phrase_stats.h"

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/paths.h"
#include "support/temp_home.h"

namespace quillet::phrases {
namespace {

using quillet::testing::TempHome;

TEST(PhraseStats, CountsEachPhraseOfEachGroupAndKeepsTheCountsInTheirOwnFile)
{
    TempHome home;
    // Asked for only after TempHome exists, since the default paths then lead into the temporary
    // folder.
    const auto file = phrase_stats_file();
    EXPECT_EQ(file, paths::data_file().parent_path() / "phrase_stats.json");
    const Json blocks
        = Json::parse(R"([{"type": "text", "content": "退款"}, {"type": "image", "path": "/a.png"}])");
    {
        // This object is gone before the file is read again, so the counts checked below can only
        // come from the disk.
        PhraseStats stats;
        EXPECT_EQ(stats.uses("售后", Json("退款")), 0);
        EXPECT_TRUE(stats.count_send("售后", Json("退款")));
        EXPECT_TRUE(stats.count_send("售后", Json("退款")));
        EXPECT_TRUE(stats.count_send("售前", Json("退款")));
        EXPECT_TRUE(stats.count_send("售后", blocks));
    }
    const PhraseStats again(file);
    // A count belongs to the group together with the whole phrase value: the same text in another
    // group is counted apart, and a list of blocks is one phrase.
    const struct {
        const char* group;
        Json phrase;
        int uses;
    } cases[] = {
        { "售后", Json("退款"), 2 },
        { "售前", Json("退款"), 1 },
        { "售后", blocks, 1 },
        { "售后", Json("退款了"), 0 },
        { "其他", Json("退款"), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + c.phrase.dump());
        EXPECT_EQ(again.uses(c.group, c.phrase), c.uses);
    }
    const Json stored = Json::parse(read_file(file));
    // Four sends make three records, because the repeated one raises its count.
    EXPECT_EQ(stored["counts"].size(), 3U);
    // Counting must not create the library file.
    EXPECT_FALSE(std::filesystem::exists(paths::data_file()));
}

TEST(PhraseStats, ADamagedFileCountsNothingAndIsReplacedByTheNextSend)
{
    // Damage at different levels: broken syntax, counts that are no list, records with a wrong
    // type or a negative count, and a document that is no object.
    const char* damaged[] = {
        "{not json",
        R"({"counts": {"a": 1}})",
        R"({"counts": [{"group": 1, "hash": "x", "count": 2}, {"group": "g", "hash": "h", "count": -3}, 7]})",
        R"([1, 2])",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempHome home;
        const auto file = home.root() / "phrase_stats.json";
        write_file_atomic(file, text);
        PhraseStats stats(file);
        EXPECT_EQ(stats.uses("g", Json("x")), 0);
        EXPECT_TRUE(stats.count_send("g", Json("x")));
        // A new object reads the file afresh, so a count of 1 shows that valid content has
        // replaced the damaged text.
        EXPECT_EQ(PhraseStats(file).uses("g", Json("x")), 1);
    }
}

TEST(PhraseStats, AFileThatCannotBeWrittenKeepsTheCountInMemory)
{
    TempHome home;
    // A regular file stands where the folder would have to be, so the write fails whatever the
    // user's permissions are.
    const auto blocked = home.root() / "a_file";
    write_file_atomic(blocked, "x");
    PhraseStats stats(blocked / "phrase_stats.json");
    // The false result reports only the failed write; the send itself is still counted.
    EXPECT_FALSE(stats.count_send("g", Json("x")));
    EXPECT_EQ(stats.uses("g", Json("x")), 1);
}

}  // namespace
}  // namespace quillet::phrases
