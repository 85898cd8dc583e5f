/*
 * Takes the note index through its life on real files: walking the vault, rebuilding, updating by
 * modification time, searching, and coping with links, odd names, older formats, damaged databases
 * and interrupted writers. The tests change files in a temporary vault, call rebuild_index or
 * update_index and compare the returned counts as well as what a search finds, since a count alone
 * could hide a stale or doubled row. An update counts a changed note as added. A rebuild marks
 * itself with a .rebuilding file beside the database, and an update that finds one left behind
 * starts over.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "kb/index/sqlite_db.h"
#include "kb/index/vault_walk.h"
#include "kb/search/kb_search.h"
#include "kb_test_support.h"
#include "runner/child_process.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using testing::set_mtime;
using testing::TempVault;
using testing::titles_of;

// Sorted, so that the comparisons depend on which notes are found and not on their ranking.
std::vector<std::string> sorted_titles(const std::vector<SearchResult>& hits)
{
    std::vector<std::string> titles = titles_of(hits);
    std::sort(titles.begin(), titles.end());
    return titles;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every note under the vault, through a query that matches any body of one character or more.
std::vector<SearchResult> everything(const TempVault& v)
{
    return search("_", v.vault, 100, v.db);
}

TEST(KbIndex, WalkFindsExactLowerCaseMdFilesIncludingHiddenFoldersAndNoLinksLeadingOut)
{
    TempVault v;
    v.note("a.md", "一");
    v.note(".obsidian/hidden.md", "二");
    v.note("deep/er/still.md", "三");
    v.note("folder.md/inner.md", "四");
    v.note(".md", "五");
    for (const char* ignored : { "b.MD", "c.markdown", "d.md.txt", "e.mdx", "f.Md" })
        v.note(ignored, "不该被索引");
    const auto outside = v.home.write("outside/linked.md", "外部");
    // One folder link leads out of the vault and one back to its top; following the second would
    // visit the same notes over and over.
    fs::create_directory_symlink(outside.parent_path(), fs::path(v.vault) / "linked_folder");
    fs::create_directory_symlink(v.vault, fs::path(v.vault) / "loop");
    // A file link is judged by where it ends: these three end outside, whether written absolute or
    // relative, while the two below end inside the vault and are indexed under their own names,
    // even the one that passes through the looping folder.
    fs::create_symlink(outside, fs::path(v.vault) / "file_link.md");
    fs::create_symlink("/etc/passwd", fs::path(v.vault) / "system.md");
    fs::create_symlink("../outside/linked.md", fs::path(v.vault) / "relative_out.md");
    fs::create_symlink("deep/er/still.md", fs::path(v.vault) / "inside_link.md");
    fs::create_symlink(fs::path(v.vault) / "loop" / "a.md", fs::path(v.vault) / "through_loop.md");

    // Five plain notes and two links that end inside: 5 + 2 = 7.
    EXPECT_EQ(rebuild_index(v.vault, v.db), 7);
    EXPECT_EQ(sorted_titles(everything(v)),
        (std::vector<std::string> { ".md", "a", "hidden", "inner", "inside_link", "still", "through_loop" }));
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 7);
    // A word that /etc/passwd holds on a usual system, so an empty result shows that the link to
    // it was not indexed.
    EXPECT_TRUE(search("root", v.vault, 15, v.db).empty());
}

TEST(KbIndex, WalkVisitsNotesInTheByteOrderOfTheirPathsSoThatAnUpdateKeepsThemAll)
{
    TempVault v;
    // In path order: "-" and "." sort before "/", "0" after it; capitals before small letters;
    // the bytes of Chinese and of names that are not UTF-8 after both.
    const std::vector<std::string> in_path_order = { "B.md", "a-b/c.md", "a.md", "a/.hidden/x.md", "a/b.md",
        "a/z/y.md", "a/zz.md", "a0.md", "b/c.md", "b/c/d.md", "b/c/d/e.md", "中文.md", "\xff.md" };
    // Made in reverse, so that the order of creation cannot pass for the sorted one.
    for (auto name = in_path_order.rbegin(); name != in_path_order.rend(); ++name)
        v.note(*name, "内容");
    const std::string real = fs::canonical(v.vault).string();
    std::vector<std::string> walked;
    walk_vault(real, [&](const VaultNote& note) { walked.push_back(note.path.substr(real.size() + 1)); });
    EXPECT_EQ(walked, in_path_order);

    EXPECT_EQ(rebuild_index(v.vault, v.db), 13);
    EXPECT_EQ(update_index(v.vault, v.db), UpdateCounts {}) << "every stored note is found where the walk is";
    fs::remove(fs::path(v.vault) / "a/b.md");
    // The new name takes the place of the removed one in path order (the dot sorts before 0), so
    // the update meets a deletion and an addition side by side and must leave the neighbours
    // a/.hidden/x.md and a/z/y.md alone.
    v.note("a/b0.md", "内容");
    EXPECT_EQ(update_index(v.vault, v.db), counts(1, 1));
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 13);
}

TEST(KbIndex, StoredPathIsTheRealPathOfTheVaultHoweverItIsGiven)
{
    TempVault v;
    v.note("sub/a.md", "内容");
    const fs::path link = v.home.root() / "vault_link";
    fs::create_directory_symlink(v.vault, link);
    const std::string real = fs::canonical(v.vault).string();
    const std::string relative = fs::relative(v.vault, fs::current_path()).string();
    // The folder as it is, with a slash, relative, through a link and with a detour: each must
    // store the same real path, and a search may spell the vault in another way than the rebuild
    // did.
    for (const std::string& given :
        { v.vault, v.vault + "/", relative, link.string(), v.vault + "/sub/.." }) {
        SCOPED_TRACE(given);
        rebuild_index(given, v.db);
        for (const std::string& asked : { v.vault, relative, link.string() }) {
            const auto hits = search("内容", asked, 15, v.db);
            ASSERT_EQ(hits.size(), 1u) << asked;
            EXPECT_EQ(hits[0].path, real + "/sub/a.md");
            EXPECT_EQ(count_indexed_notes(asked, v.db), 1) << asked;
        }
        EXPECT_EQ(update_index(given, v.db), UpdateCounts {});
    }
}

TEST(KbIndex, IndexWrittenWithTheVaultPathAsTypedIsStillSearched)
{
    TempVault v;
    const fs::path link = v.home.root() / "vault_link";
    fs::create_directory_symlink(v.vault, link);
    {
        // An index built by hand, with a path through the link instead of the real folder. No a.md
        // exists in the vault, so the hit can come from the database only.
        Database db(v.db, true);
        db.exec("CREATE TABLE kb_meta (path TEXT PRIMARY KEY, mtime REAL);"
                "CREATE VIRTUAL TABLE kb_fts USING fts5(path UNINDEXED, title, tags, scenario, body,"
                " tokenize='trigram')");
        const std::string path = link.string() + "/a.md";
        db.prepare("INSERT INTO kb_meta VALUES (?, 1)").bind(1, path).run();
        db.prepare("INSERT INTO kb_fts VALUES (?, 'a', '', '', '旧索引的内容')").bind(1, path).run();
    }
    EXPECT_EQ(titles_of(search("旧索引", link.string(), 15, v.db)), std::vector<std::string> { "a" });
    EXPECT_EQ(count_indexed_notes(link.string(), v.db), 1);
}

TEST(KbIndex, VaultThatIsNoFolderIsRejectedByRebuildAndUpdate)
{
    TempVault v;
    const std::string file = v.note("a.md", "x").string();
    for (const std::string& bad : { v.vault + "/missing", file }) {
        SCOPED_TRACE(bad);
        try {
            rebuild_index(bad, v.db);
            ADD_FAILURE() << "rebuild accepted it";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "vault_path 不存在或不是目录: " + bad);
        }
        EXPECT_THROW(update_index(bad, v.db), std::invalid_argument);
    }
    // The folder is checked before a database is created.
    EXPECT_FALSE(fs::exists(v.db));
}

TEST(KbIndex, UpdateCountsChangedNewAndDeletedNotes)
{
    TempVault v;
    const auto a = v.note("a.md", "旧内容");
    const auto b = v.note("b.md", "乙");
    // Seconds and nanoseconds: 500000000 is half a second, and 499999000 below is 1000 ns less. A
    // double near 1.7 billion has steps of about 0.24 µs, so one microsecond still makes a
    // difference when times are kept as floating-point seconds.
    set_mtime(a, 1700000000, 500000000);
    EXPECT_EQ(update_index(v.vault, v.db), counts(2, 0)) << "a missing database means a full rebuild";
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 0));

    v.note("a.md", "新内容");
    set_mtime(a, 1700000000, 499999000);  // a microsecond earlier still counts as a change
    EXPECT_EQ(update_index(v.vault, v.db), counts(1, 0));
    EXPECT_EQ(search("新内容", v.vault, 15, v.db).size(), 1u);
    EXPECT_TRUE(search("旧内容", v.vault, 15, v.db).empty()) << "the old row of a changed note is gone";

    fs::remove(b);
    v.note("c.md", "丙");
    EXPECT_EQ(update_index(v.vault, v.db), counts(1, 1));
    EXPECT_EQ(sorted_titles(everything(v)), (std::vector<std::string> { "a", "c" }));
}

TEST(KbIndex, AnIndexOfAnOlderFormatIsMigratedAndItsNotesReplacedNotDoubled)
{
    // kb_meta as older writers made it: before it kept each note's full-text row, and with its
    // own rowid beside the path.
    const std::vector<std::pair<const char*, const char*>> older_forms = {
        { "without fts_rowid",
            "CREATE TABLE kb_meta (path TEXT PRIMARY KEY, mtime REAL);"
            "INSERT INTO kb_meta SELECT path, mtime FROM old" },
        { "with a rowid",
            "CREATE TABLE kb_meta (path TEXT PRIMARY KEY, mtime REAL, fts_rowid INTEGER);"
            "INSERT INTO kb_meta SELECT * FROM old" },
    };
    for (const auto& [form, make_table] : older_forms) {
        SCOPED_TRACE(form);
        TempVault v;
        const auto a = v.note("a.md", "旧内容甲");
        const auto b = v.note("b.md", "旧内容乙");
        v.note("c.md", "丙");
        rebuild_index(v.vault, v.db);
        {
            // Turns a current index back into the older form: the rows are copied aside, kb_meta
            // is dropped and made again from the copy, and the copy goes too. The block ends this
            // connection before the update opens its own.
            Database db(v.db, false);
            db.exec("CREATE TABLE old AS SELECT * FROM kb_meta; DROP TABLE kb_meta");
            db.exec(make_table);
            db.exec("DROP TABLE old");
        }
        v.note("a.md", "新内容甲");
        // A time far in the past, so that the rewritten note differs from the stored time even if
        // both writes fell within one tick of the file system's clock.
        set_mtime(a, 1600000000, 0);
        // Had the migration lost the stored times, all three notes would count as added.
        EXPECT_EQ(update_index(v.vault, v.db), counts(1, 0)) << "the unchanged notes are kept as they are";
        EXPECT_EQ(sorted_titles(everything(v)), (std::vector<std::string> { "a", "b", "c" }));
        EXPECT_TRUE(search("旧内容甲", v.vault, 15, v.db).empty());

        // A row stored by an older writer into the new table has no full-text rowid.
        Database(v.db, false).exec("UPDATE kb_meta SET fts_rowid = NULL");
        // With no full-text rowid to go by, the old row has to be found some other way; the search
        // for 旧内容乙 would still give a hit if it were left behind.
        v.note("b.md", "新内容乙");
        set_mtime(b, 1600000000, 0);
        EXPECT_EQ(update_index(v.vault, v.db), counts(1, 0));
        EXPECT_TRUE(search("旧内容乙", v.vault, 15, v.db).empty());
        fs::remove(a);
        EXPECT_EQ(update_index(v.vault, v.db), counts(0, 1));
        EXPECT_EQ(sorted_titles(everything(v)), (std::vector<std::string> { "b", "c" }));
        EXPECT_EQ(search("新内容乙", v.vault, 15, v.db).size(), 1u);
    }
}

TEST(KbIndex, UpdatingAnotherVaultRemovesTheFirstVaultsRows)
{
    TempVault v;
    v.note("a.md", "甲");
    v.home.write("other/b.md", "乙");
    const std::string other = (v.home.root() / "other").string();
    rebuild_index(v.vault, v.db);
    EXPECT_EQ(update_index(other, v.db), counts(1, 1));
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), 0);
    EXPECT_EQ(count_indexed_notes(other, v.db), 1);
}

TEST(KbIndex, InterruptedRebuildLeavesTheSentinelAndTheNextUpdateRebuildsInFull)
{
    TempVault v;
    // Enough varied text that the rebuild runs long enough to be caught part-way.
    constexpr int NOTES = 3000;
    for (int i = 0; i < NOTES; ++i) {
        std::string body;
        for (int k = 0; k < 40; ++k)
            body += std::to_string(i * 7919 + k) + "条内容，";
        v.note("n/" + std::to_string(i) + ".md", "---\ntitle: 笔记" + std::to_string(i) + "\n---\n" + body);
    }
    const std::string sentinel = v.db + ".rebuilding";
    // The index the killed rebuild was to replace.
    v.home.write("old_vault/旧笔记.md", "旧索引的内容");
    const std::string old_vault = (v.home.root() / "old_vault").string();
    rebuild_index(old_vault, v.db);

    // Started by posix_spawn, which ThreadSanitizer follows: QProcess starts its child with
    // clone(CLONE_VM | CLONE_VFORK) from a library it cannot see into, which muddles its record
    // of this thread for the walk's threads of the update below.
    runner::ChildProcess child({ QUILLET_KB_TOOL, "rebuild", v.vault, "--db", v.db });
    // The sentinel shows that the rebuild has begun. The loop also ends with the child, so a
    // rebuild that fails early cannot hang the test.
    while (!fs::exists(sentinel) && !child.ended())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    child.kill();
    ASSERT_TRUE(child.reap(runner::ChildProcess::REAP_LIMIT));
    // A child killed by a signal reports its negative number; a rebuild that had ended by itself
    // would give another status here and prove nothing about interruption.
    ASSERT_EQ(child.status(), -SIGKILL) << "the rebuild ended before it could be interrupted";

    EXPECT_TRUE(fs::exists(sentinel));
    EXPECT_EQ(titles_of(search("旧索引的内容", old_vault, 15, v.db)), std::vector<std::string> { "旧笔记" })
        << "the old index is intact";
    // Deleted is 0 although the database still held a note of the other vault: the sentinel leads
    // to a full rebuild, while a plain update would count that row, as in
    // UpdatingAnotherVaultRemovesTheFirstVaultsRows.
    EXPECT_EQ(update_index(v.vault, v.db), counts(NOTES, 0));
    EXPECT_FALSE(fs::exists(sentinel));
    EXPECT_EQ(count_indexed_notes(v.vault, v.db), NOTES);
}

TEST(KbIndex, UnreadableNotesAreVisitedButSkippedAndUpdateTriesThemAgain)
{
    TempVault v;
    v.note("a.md", "可读");
    ASSERT_EQ(::mkfifo((fs::path(v.vault) / "pipe.md").c_str(), 0644), 0);  // would block a plain read
    // Visited counts the names found, readable or not: a.md and the pipe.
    EXPECT_EQ(rebuild_index(v.vault, v.db), 2);
    EXPECT_EQ(titles_of(everything(v)), std::vector<std::string> { "a" });
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 0, 1));
    // Run twice, since a skipped note must not be remembered as done.
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 0, 1));
    fs::remove(fs::path(v.vault) / "pipe.md");
    v.note("b.md", "乙");
    // The pipe had no row, so its removal counts nothing as deleted.
    EXPECT_EQ(update_index(v.vault, v.db), counts(1, 0, 0));
}

TEST(KbIndex, NulBytesInANoteDoNotCutWhatIsIndexed)
{
    TempVault v;
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length; without it the string would end at the first
    // NUL and there would be nothing behind it to find.
    v.note("nul.md", "---\ntitle: 标\0题\ntags: [甲\0乙]\n---\n前面\0后面的内容 after the byte"s);
    rebuild_index(v.vault, v.db);
    for (const std::string query : { "后面的内容", "after", "乙" }) {
        SCOPED_TRACE(query);
        const auto hits = search(query, v.vault, 15, v.db);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].title, "标\uFFFD题");
    }
    EXPECT_EQ(search("_", v.vault, 15, v.db).at(0).snippet, "前面\uFFFD后面的内容 after the byte");
}

TEST(KbIndex, EntriesThatCannotBeStatedAreSkippedByUpdateAndRebuildAlike)
{
    TempVault v;
    const auto a = v.note("a.md", "旧内容");
    rebuild_index(v.vault, v.db);
    v.note("a.md", "新内容");
    set_mtime(a, 1600000000, 0);
    v.note("captured.md", "新笔记");
    // Two links that stat cannot follow, one to nothing and one to itself. They are skipped
    // without ending the walk, so the changed and the new note still come in: 2 added, 0 deleted,
    // 2 skipped.
    fs::create_symlink(fs::path(v.vault) / "nowhere", fs::path(v.vault) / "z_broken.md");
    fs::create_symlink("loop.md", fs::path(v.vault) / "loop.md");

    EXPECT_EQ(update_index(v.vault, v.db), counts(2, 0, 2));
    EXPECT_EQ(sorted_titles(everything(v)), (std::vector<std::string> { "a", "captured" }));
    EXPECT_EQ(search("新内容", v.vault, 15, v.db).size(), 1u);
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 0, 2));

    // A note that became a broken link leaves the index, as a rebuild would leave it out.
    fs::remove(a);
    fs::create_symlink("nowhere", a);
    // The row of a.md goes as deleted, and the link in its place is skipped with the other two.
    EXPECT_EQ(update_index(v.vault, v.db), counts(0, 1, 3));
    EXPECT_EQ(sorted_titles(everything(v)), std::vector<std::string> { "captured" });
    EXPECT_EQ(rebuild_index(v.vault, v.db), 4);
    EXPECT_EQ(sorted_titles(everything(v)), std::vector<std::string> { "captured" });
}

TEST(KbIndex, NameThatIsNotUtf8IsIndexedUnderItsOwnBytes)
{
    TempVault v;
    const std::string name = "\xff\xfe笔记.md";
    v.note(name, "名字不是 UTF-8 的笔记");
    EXPECT_EQ(rebuild_index(v.vault, v.db), 1);
    const auto hits = search("UTF-8", v.vault, 15, v.db);
    ASSERT_EQ(hits.size(), 1u);
    // The path keeps the raw bytes, which are what opens the file; only the title has them
    // replaced.
    EXPECT_EQ(hits[0].path, v.vault + "/" + name);
    EXPECT_EQ(hits[0].title, "\uFFFD\uFFFD笔记");
}

TEST(KbIndex, HugeNoteWithUnclosedFrontMatterStoresItsFirstFiveHundredCharacters)
{
    TempVault v;
    std::string text = "---\ntitle: 永不闭合\n";
    text.reserve(50u << 20);
    while (text.size() < (50u << 20))
        text += "长笔记的一行内容 with some Latin words\n";
    v.note("huge.md", text);
    EXPECT_EQ(rebuild_index(v.vault, v.db), 1);
    // Found through the body: with the block unclosed, its title line is ordinary text at the
    // start of the note.
    const auto hits = search("永不闭合", v.vault, 15, v.db);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].title, "huge") << "an unclosed block is no front matter";
    EXPECT_TRUE(search("长笔记", v.vault, 15, v.db).size() == 1u);
}

// The files the writers moved aside, "<db>.corrupt.<unix time>".
std::vector<fs::path> set_aside_files(const TempVault& v)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(v.home.root())) {
        if (entry.path().filename().string().starts_with("kb_index.db.corrupt."))
            files.push_back(entry.path());
    }
    return files;
}

TEST(KbIndex, DamagedDatabaseIsMovedAsideAndRebuilt)
{
    // Three kinds of damage: a file that was no database to begin with, one cut to half its
    // length, and one whose first 4096 bytes stay, SQLite's 100-byte header among them, while the
    // rest is overwritten.
    const struct {
        const char* name;
        std::function<void(const TempVault&)> damage;
    } damages[] = {
        { "garbage", [](const TempVault& v) { v.home.write("kb_index.db", std::string(8192, 'G')); } },
        { "truncated",
            [](const TempVault& v) {
                rebuild_index(v.vault, v.db);
                fs::resize_file(v.db, fs::file_size(v.db) / 2);
            } },
        { "pages overwritten",
            [](const TempVault& v) {
                rebuild_index(v.vault, v.db);
                std::string bytes = read_file(v.db);
                std::fill(bytes.begin() + 4096, bytes.end(), '\x5a');
                v.home.write("kb_index.db", bytes);
            } },
    };
    const struct {
        const char* name;
        std::function<std::string(const TempVault&)> write;  // gives what it reports set aside
    } writes[] = {
        { "rebuild",
            [](const TempVault& v) {
                EXPECT_EQ(rebuild_index(v.vault, v.db), 200);
                return std::string();
            } },
        { "update",
            [](const TempVault& v) {
                const UpdateCounts counts = update_index(v.vault, v.db);
                EXPECT_EQ(counts.added, 200);
                return counts.set_aside;
            } },
    };
    for (const auto& damage : damages) {
        for (const auto& write : writes) {
            SCOPED_TRACE(std::string(damage.name) + " / " + write.name);
            TempVault v;
            for (int i = 0; i < 200; ++i)
                v.note(std::to_string(i) + ".md", "第" + std::to_string(i) + "条内容，说明退款。");
            damage.damage(v);
            // Read before the writer runs, because that moves the file; the bytes set aside must
            // be the same ones.
            const std::string damaged = read_file(v.db);
            // On a damaged database a search gives no hits and does not throw.
            EXPECT_TRUE(search("退款", v.vault, 15, v.db).empty());

            const std::string reported = write.write(v);
            const std::vector<fs::path> aside = set_aside_files(v);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(read_file(aside[0].string()), damaged);
            if (std::string(write.name) == "update") {
                EXPECT_EQ(reported, aside[0].string());
            }
            EXPECT_EQ(count_indexed_notes(v.vault, v.db), 200);
            // 第17条内容 does not contain 第7条内容, so one note alone matches.
            EXPECT_EQ(search("第7条内容", v.vault, 15, v.db).size(), 1u);
            EXPECT_FALSE(fs::exists(v.db + ".rebuilding"));
            EXPECT_EQ(update_index(v.vault, v.db), UpdateCounts {});
        }
    }
}

TEST(KbIndex, DatabaseLockedByAnotherWriterFailsTheUpdateWhileSearchesGoOn)
{
    TempVault v;
    v.note("a.md", "已提交的内容");
    rebuild_index(v.vault, v.db);
    v.note("b.md", "新笔记");

    Database other(v.db, false);
    // Takes SQLite's write lock at once, before any change, and holds it until the rollback; the
    // search below still reads what was committed.
    other.exec("BEGIN IMMEDIATE");
    EXPECT_THROW(update_index(v.vault, v.db), DatabaseError);  // after the busy timeout
    EXPECT_EQ(search("已提交", v.vault, 15, v.db).size(), 1u);
    other.exec("ROLLBACK");
    // The same update goes through once the lock is free, and b.md still counts as new, so the
    // failed try had not stored it.
    EXPECT_EQ(update_index(v.vault, v.db), counts(1, 0));
}

TEST(KbIndex, DefaultDatabaseLivesInTheCacheFolder)
{
    TempVault v;
    const char* old = std::getenv("XDG_CACHE_HOME");
    // A copy, because setenv may overwrite or move the text old points to. Afterwards old serves
    // only to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CACHE_HOME", (v.home.root() / "cache").c_str(), 1);
    // A folder an older version left readable to all is the agent's alone again.
    fs::create_directories(v.home.root() / "cache" / "quillpost");
    fs::permissions(v.home.root() / "cache" / "quillpost", fs::perms(0755));
    // The call also narrows the folder's permissions from 0755 to 0700. The variable is put back
    // before the checks, so a failing one does not leave later tests with the temporary folder.
    const std::string path = get_db_path();
    old ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(path, (v.home.root() / "cache" / "quillpost" / "kb_index.db").string());
    EXPECT_EQ(fs::status(v.home.root() / "cache" / "quillpost").permissions(), fs::perms(0700));
}

TEST(KbIndex, TheIndexFilesAreTheOwnersAlone)
{
    TempVault v;
    v.note("a.md", "退款说明");
    // The database, SQLite's write-ahead log and its shared-memory index, and the lock file; note
    // text can stand in the log as well as in the database.
    const char* const suffixes[] = { "", "-wal", "-shm", ".lock" };
    // The order matters: the second pass loosens files that the first one made.
    for (const bool readable_before : { false, true }) {
        SCOPED_TRACE(readable_before ? "left readable to all by an older version" : "a new index");
        if (readable_before)
            for (const char* suffix : suffixes)
                fs::permissions(v.db + suffix, fs::perms(0644));
        update_index(v.vault, v.db);
        for (const char* suffix : suffixes) {
            SCOPED_TRACE(suffix);
            ASSERT_TRUE(fs::exists(v.db + suffix));
            EXPECT_EQ(fs::status(v.db + suffix).permissions(), fs::perms(0600));
        }
    }
}

}  // namespace
}  // namespace quillet::kb
