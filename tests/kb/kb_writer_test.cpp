/*
 * Saves notes into temporary vaults and checks the resulting file name, the bytes in the file, and
 * what the front matter reader and the search index make of them. Most tests go through one helper
 * that saves and then waits for the background index update, so index checks can follow at once.
 * Tests of a taken name replace the process-wide clock, because the time suffix comes from it
 * while the date in the name comes from the entry. The rest provoke failures: a link out of the
 * vault, a process killed while writing, an unusable folder and names that are too long.
 */
#include "kb/notes/kb_writer.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/clock.h"
#include "kb/index/index_refresh.h"
#include "kb/notes/frontmatter.h"
#include "kb/search/kb_search.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using quillet::testing::slurp;
using testing::TempVault;

// Fixes the clock at 14:03:07.123 for the time suffix of taken names.
class FixedClock {
public:
    // The date in a file name comes from the entry, so only the time set here shows up in names,
    // as the suffix 140307123.
    FixedClock()
    {
        clock::set_now_function([] { return QDateTime(QDate(2024, 5, 1), QTime(14, 3, 7, 123)); });
    }
    // The clock function is shared by the whole process, so the fixed time is taken out when the
    // object goes out of scope.
    ~FixedClock() { clock::set_now_function({}); }
};

// The scenario text spans two lines and the date is constant, so tests can predict both the body
// and the start of the file name.
KBEntry entry(const std::string& title, std::vector<std::string> tags = { "退款", "售后" })
{
    return { title, "客户问怎么退款\n第二行", std::move(tags), "您好，签收七天内可申请退款。", "企业微信",
        "2024-05-01" };
}

// Saves into the vault against the test's own index and waits for the background update.
std::string save(const TempVault& v, const KBEntry& e)
{
    // The save returns before the index is up to date. Without the wait, a search or count right
    // after it could miss the note.
    const std::string path = save_to_vault(e, v.vault, v.db);
    wait_for_background_updates();
    return path;
}

// Unwanted characters are dropped, not replaced, and then the ends are trimmed. A title with
// nothing left becomes "untitled".
TEST(KbWriter, SanitizeFilenameDropsPathAndShellCharacters)
{
    // " /:*? " loses its four symbols, the two spaces left are trimmed, and the empty rest gives
    // "untitled". Strings holding a NUL need an explicit length: four three-byte characters and
    // one NUL make 13.
    const std::pair<std::string, std::string> cases[] = {
        { "退款/换货: 怎么办?", "退款换货 怎么办" },
        { "a\\b*c\"d<e>f|g", "abcdefg" },
        { "  第一行\n第二行\r  ", "第一行第二行" },
        { " /:*? ", "untitled" },
        { "\u3000", "untitled" },
        { "", "untitled" },
        { std::string("退款\0说明", 13), "退款说明" },
        { "a\tb\x1f\x7f c", "ab c" },
        { "C1\u0085\u009f控制", "C1控制" },
        { "行\u2028段\u2029落", "行段落" },
        { "坏\xff字节", "坏字节" },
        { std::string("\0\0", 2), "untitled" },
    };
    for (const auto& [title, cleaned] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(sanitize_filename(title), cleaned);
    }
}

TEST(KbWriter, YamlStrDoublesBackslashesBeforeEscapingQuotesAndLineBreaks)
{
    EXPECT_EQ(yaml_str("普通"), "\"普通\"");
    EXPECT_EQ(yaml_str("say \"hi\""), "\"say \\\"hi\\\"\"");
    // The order shows here: a\"b first becomes a\\"b and then a\\\"b. Escaping the quote first
    // would double its new backslash too and leave the quote bare.
    EXPECT_EQ(yaml_str("a\\\"b"), "\"a\\\\\\\"b\"");
    EXPECT_EQ(yaml_str("两\n行"), "\"两\\n行\"");
    EXPECT_EQ(yaml_str("a\r\nb"), "\"a\\r\\nb\"");
}

// A raw line break or quote in a value could end it early and let the rest pass for another key,
// so each case reads the saved note back and checks all four keys.
TEST(KbWriter, AwkwardTitlesAndTagsKeepEveryFrontMatterKeyInPlace)
{
    struct Case {
        const char* name;
        std::string title;
        std::vector<std::string> tags;
        std::string title_read;  // escapes are read back as written
        std::vector<std::string> tags_read;
    };
    // Quotes are written differently by place: in a tag they come back as \x22 and \x27, while a
    // double quote in a title is escaped with a backslash.
    const Case cases[] = {
        { "a double quote in a tag", "引号", { "7\"寸", "售后" }, "引号", { "7\\x22寸", "售后" } },
        { "quotes of both kinds", "引号", { "it's", "\"全\"", "x" }, "引号",
            { "it\\x27s", "\\x22全\\x22", "x" } },
        { "commas, brackets, backslashes", "符号", { "a, b", "c]", "d\\e" }, "符号",
            { "a, b", "c]", "d\\\\e" } },
        { "a line break in a tag", "换行", { "两\n行", "售后" }, "换行", { "两\\n行", "售后" } },
        { "a line break in the title", "第一行\n第二行", { "售后" }, "第一行\\n第二行", { "售后" } },
        { "a title that looks like another key", "退款\r\nsource: 伪造", { "售后" }, "退款\\r\\nsource: 伪造",
            { "售后" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempVault v;
        const std::string text = slurp(save(v, entry(c.title, c.tags)));
        const FrontMatter fm = parse_frontmatter(text);
        // This must hold before the lookups below, which throw on a missing key. A second source
        // line might leave the count at four, so the values are compared as well.
        ASSERT_EQ(fm.meta.size(), 4u) << text;
        EXPECT_EQ(fm.meta.at("title").text, c.title_read);
        EXPECT_EQ(fm.meta.at("date").text, "2024-05-01");
        EXPECT_EQ(fm.meta.at("tags").items, c.tags_read);
        EXPECT_EQ(fm.meta.at("source").text, "企业微信");
        EXPECT_TRUE(fm.body.starts_with("## 适用场景\n客户问怎么退款")) << text;
    }
}

// The whole file is compared, so a changed blank line or key order fails here. The title keeps the
// slash, colon and question mark that the file name loses.
TEST(KbWriter, NoteHasTheFrontMatterAndBothSectionsLineByLine)
{
    TempVault v;
    const std::string path = save(v, entry("退款/换货: 怎么办?"));
    EXPECT_EQ(path, v.vault + "/IM回复记录/2024-05-01-退款换货 怎么办.md");
    EXPECT_EQ(slurp(path),
        "---\n"
        "title: \"退款/换货: 怎么办?\"\n"
        "date: 2024-05-01\n"
        "tags: [\"退款\", \"售后\"]\n"
        "source: \"企业微信\"\n"
        "---\n"
        "\n"
        "## 适用场景\n"
        "客户问怎么退款\n第二行\n"
        "\n"
        "## 标准回复\n"
        "您好，签收七天内可申请退款。\n");
    // An entry without tags still gets its key, with an empty list. The line breaks around the
    // searched text make sure it fills a whole line.
    save(v, entry("无标签", {}));
    EXPECT_NE(slurp(v.vault + "/IM回复记录/2024-05-01-无标签.md").find("\ntags: []\n"), std::string::npos);
}

TEST(KbWriter, TakenNameGetsTheTimeSuffixAndNothingIsOverwritten)
{
    TempVault v;
    const FixedClock fixed;
    const std::string first = save(v, entry("同名"));
    // The content is read before the second save, whose different tag would change these bytes if
    // it landed in the same file.
    const std::string original = slurp(first);
    const std::string second = save(v, entry("同名", { "另一份" }));
    EXPECT_EQ(second, v.vault + "/IM回复记录/2024-05-01-同名-140307123.md");
    EXPECT_EQ(slurp(first), original);

    // A dangling link in the way is not followed.
    const std::string target = (v.home.root() / "elsewhere.md").string();
    // The link's target does not exist, so a check that follows links would call the name free,
    // and a plain open would create the file outside the vault.
    fs::create_symlink(target, v.vault + "/IM回复记录/2024-05-01-链接.md");
    EXPECT_EQ(save(v, entry("链接")), v.vault + "/IM回复记录/2024-05-01-链接-140307123.md");
    EXPECT_FALSE(fs::exists(target));
}

TEST(KbWriter, SameMillisecondTriesAgainUntilTheClockMoves)
{
    TempVault v;
    int calls = 0;
    // The first two readings end in 5 ms, later ones in 6. If only taken names read the clock, the
    // second save uses 090000005, and the third finds that taken and reads again until it gets
    // 090000006.
    clock::set_now_function(
        [&calls] { return QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, calls++ < 2 ? 5 : 6)); });
    save(v, entry("连存"));
    save(v, entry("连存"));
    EXPECT_EQ(save(v, entry("连存")), v.vault + "/IM回复记录/2024-05-01-连存-090000006.md");
    // The function refers to the local counter, so it has to go before the counter does.
    clock::set_now_function({});
}

TEST(KbWriter, AwkwardTitlesSavedTwiceGiveTwoIndexedNotesInsideTheNotesFolder)
{
    const std::string notes_folder = std::string(NOTES_FOLDER);
    // Dropping the slashes joins the dots, so "/../../" leaves four harmless dots inside one name.
    // The first title is 10 bytes: three characters of three bytes and a NUL.
    const std::pair<std::string, std::string> cases[] = {
        { std::string("空\0字符", 10), "2024-05-01-空字符" },
        { "退款/../../外面", "2024-05-01-退款....外面" },
        { "..", "2024-05-01-.." },
        { "\u2028", "2024-05-01-untitled" },
    };
    const FixedClock fixed;
    for (const auto& [title, stem] : cases) {
        SCOPED_TRACE(stem);
        // A new vault for each title starts the index at zero, so the count of two below belongs
        // to this title alone.
        TempVault v;
        const std::string first = save(v, entry(title));
        const std::string second = save(v, entry(title));
        EXPECT_EQ(first, v.vault + "/" + notes_folder + "/" + stem + ".md");
        EXPECT_EQ(second, v.vault + "/" + notes_folder + "/" + stem + "-140307123.md");
        EXPECT_EQ(count_indexed_notes(v.vault, v.db), 2) << "both notes were indexed";
        EXPECT_NE(slurp(second).find("\ntitle: " + yaml_str(title) + "\n"), std::string::npos)
            << "the front matter keeps the title as given";
    }
}

TEST(KbWriter, ANameThatStaysTakenEndsInAnErrorNotAnEndlessLoop)
{
    TempVault v;
    // With the clock standing still there are just two names to try: the plain one and the one
    // ending in 140307123. The two saves below use up both.
    const FixedClock fixed;
    const std::string first = save(v, entry("同名"));
    const std::string second = save(v, entry("同名"));
    // The first handler that matches wins, so the narrower IoError is tested ahead of the general
    // runtime_error that is expected here.
    try {
        save_to_vault(entry("同名"), v.vault, v.db);
        ADD_FAILURE() << "a third save within the same millisecond wrote a file";
    } catch (const IoError& e) {
        ADD_FAILURE() << "not a file-system error: " << e.what();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("找不到可用的文件名"), std::string::npos) << e.what();
    }
    // Counting every entry, whatever its extension, also shows that the failed save left no
    // temporary file.
    const fs::directory_iterator notes(v.vault + "/" + NOTES_FOLDER);
    EXPECT_EQ(std::distance(notes, fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::exists(first) && fs::exists(second));
}

TEST(KbWriter, TheDateCannotAddAFolderToTheName)
{
    TempVault v;
    KBEntry e = entry("日期");
    // The date is cleaned like the title: 2024/05/01 becomes 20240501 and names no subfolder.
    e.date = "2024/05/01";
    EXPECT_EQ(save(v, e), v.vault + "/IM回复记录/20240501-日期.md");
}

TEST(KbWriter, ANotesFolderLinkedOutOfTheVaultIsRefused)
{
    TempVault v;
    const fs::path outside = v.home.root() / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, fs::path(v.vault) / NOTES_FOLDER);
    try {
        save(v, entry("外泄"));
        ADD_FAILURE() << "the note was written through the link";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("指向知识库目录之外"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(outside.string()), std::string::npos) << e.what();
    }
    // The folder must be quite empty, so the refusal has to come before even a temporary file is
    // written.
    EXPECT_TRUE(fs::is_empty(outside));

    // A link to a folder inside the vault keeps the note in the vault.
    fs::remove(fs::path(v.vault) / NOTES_FOLDER);
    // The remove above took away the link itself, not the folder it pointed to, which frees the
    // name for a link that stays inside.
    fs::create_directories(fs::path(v.vault) / "归档");
    fs::create_directory_symlink(fs::path(v.vault) / "归档", fs::path(v.vault) / NOTES_FOLDER);
    save(v, entry("归档内"));
    EXPECT_TRUE(fs::exists(fs::path(v.vault) / "归档" / "2024-05-01-归档内.md"));
}

TEST(KbWriter, MissingVaultIsCreatedAndTheNoteReadsBackThroughTheIndex)
{
    TempVault v;
    fs::remove_all(v.vault);
    const KBEntry e = entry("退款 \"加急\" \\ 处理", { "七天 无理由", "售后" });
    save(v, e);
    const auto hits = search("加急", v.vault, 15, v.db);
    ASSERT_EQ(hits.size(), 1u) << "the background update indexed the note";
    EXPECT_EQ(hits[0].title, "退款 \\\"加急\\\" \\\\ 处理") << "escapes are read back as written";
    EXPECT_EQ(hits[0].scenario, "");
    // The tag with a space in it comes back from the index as two tags.
    EXPECT_EQ(hits[0].tags, (std::vector<std::string> { "七天", "无理由", "售后" }));
    EXPECT_TRUE(hits[0].snippet.starts_with("## 适用场景\n客户问怎么退款"));

    save(v, entry("普通标题"));
    EXPECT_EQ(search("普通标题", v.vault, 15, v.db).at(0).title, "普通标题");
}

TEST(KbWriter, ASaveEndedWhileWritingLeavesNoNoteBehind)
{
    TempVault v;
    KBEntry long_reply = entry("写到一半");
    // At 64 KiB the reply is far larger than the limit set in the child, so the write cannot
    // finish.
    long_reply.reply = std::string(std::size_t { 64 } * 1024, 'x');
    // Made beforehand so that the folder can be listed below however early the child dies.
    fs::create_directories(fs::path(v.vault) / NOTES_FOLDER);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    // The child must leave through _exit: returning would run the remaining tests twice and
    // destroy the vault the parent still uses.
    if (saver == 0) {
        // The system ends the process at its first write past 100 bytes, as a kill would.
        const rlimit no_core { 0, 0 };
        const rlimit small { 100, 100 };
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::setrlimit(RLIMIT_FSIZE, &small);
        save_to_vault(long_reply, v.vault, v.db);
        ::_exit(0);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(saver, &raw, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGXFSZ) << "status " << raw;
    // A leftover under another extension is allowed, since only .md files count as notes here.
    for (const auto& left : fs::directory_iterator(fs::path(v.vault) / NOTES_FOLDER))
        EXPECT_NE(left.path().extension(), ".md") << left.path();

    // Getting the plain name without a time suffix shows that the killed save never claimed it.
    const std::string path = save(v, long_reply);
    EXPECT_EQ(path, v.vault + "/IM回复记录/2024-05-01-写到一半.md");
    EXPECT_NE(slurp(path).find(long_reply.reply), std::string::npos);
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 1);
}

TEST(KbWriter, FileSystemErrorsReachTheCaller)
{
    TempVault v;
    // A regular file stands where the vault folder should be, so no notes folder can be made below
    // it.
    const std::string file = v.note("not-a-folder", "x").string();
    EXPECT_THROW(save_to_vault(entry("t"), file, v.db), fs::filesystem_error);
    // With date and extension the name has 314 bytes, over the usual limit of 255. It is reported,
    // not shortened.
    EXPECT_THROW(save_to_vault(entry(std::string(300, 'x')), v.vault, v.db), IoError) << "name too long";
    std::string chinese;
    for (int i = 0; i < 300; ++i)
        chinese += "长";
    EXPECT_THROW(save_to_vault(entry(chinese), v.vault, v.db), IoError) << "name too long";
    wait_for_background_updates();
}

}  // namespace
}  // namespace quillet::kb
